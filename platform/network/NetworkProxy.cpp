#include "platform/network/NetworkProxy.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Entries that make the web engine and libcurl send loopback addresses direct,
// whatever else is configured.
const QStringList kLoopbackForEngine = {QStringLiteral("localhost"), QStringLiteral("*.localhost"),
                                        QStringLiteral("127.0.0.0/8"), QStringLiteral("::1/128")};
const QByteArray kLoopbackForCurl = "localhost,127.0.0.0/8,::1";

// Where the system's configuration is asked: an address of no particular
// network, so that a script that sends intranet hosts direct answers for the rest.
const QUrl kSystemProbeHttp(QStringLiteral("http://www.example.com/"));
const QUrl kSystemProbeHttps(QStringLiteral("https://www.example.com/"));

// The value of a variable in lower case, or else in upper case.
QString variable(const QProcessEnvironment& environment, const char* lowerCaseName)
{
    const QString name = QString::fromLatin1(lowerCaseName);
    const QString lower = environment.value(name).trimmed();
    return lower.isEmpty() ? environment.value(name.toUpper()).trimmed() : lower;
}

int defaultPort(const QString& scheme)
{
    if (scheme == QStringLiteral("http"))
        return 80;
    if (scheme == QStringLiteral("https"))
        return 443;
    return 1080;  // SOCKS
}

// "proxy:3128", "http://user:password@proxy:3128/" or "socks5h://proxy" as
// scheme://[user:password@]host:port; an empty URL when it names no usable
// proxy. The port is always written out: libcurl and the engine would
// otherwise fill in different ones.
QUrl proxyUrl(QString value)
{
    if (value.isEmpty())
        return {};
    if (!value.contains(QStringLiteral("://")))
        value.prepend(QStringLiteral("http://"));
    const QUrl given(value, QUrl::StrictMode);
    const QString scheme = given.scheme().toLower();
    static const QStringList kSchemes = {QStringLiteral("http"),   QStringLiteral("https"),
                                         QStringLiteral("socks4"), QStringLiteral("socks4a"),
                                         QStringLiteral("socks5"), QStringLiteral("socks5h")};
    if (!given.isValid() || given.host().isEmpty() || !kSchemes.contains(scheme))
        return {};
    QUrl proxy;
    proxy.setScheme(scheme);
    proxy.setHost(given.host());
    proxy.setPort(given.port(defaultPort(scheme)));
    proxy.setUserName(given.userName());
    proxy.setPassword(given.password());
    return proxy;
}

QString hostWithoutBrackets(QString host)
{
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host.toLower();
}

// One entry of no_proxy as an address ("10.0.0.7", "fd00::1"), a network
// ("10.0.0.0/8") or a domain that covers its subdomains ("firma.example" from
// "firma.example", ".firma.example" or "*.firma.example"); a port is dropped.
// Empty when the entry is none of these.
QString bypassEntry(QString entry)
{
    entry = entry.trimmed().toLower();
    // An IPv6 zone ("%eth0") names an interface of this machine, which no
    // proxy rule matches; left in, its text would reach the lists as it stands.
    if (entry.contains(QLatin1Char('/'))) {
        auto [network, length] = QHostAddress::parseSubnet(entry);
        network.setScopeId({});
        return length < 0 ? QString() : network.toString() + QLatin1Char('/') + QString::number(length);
    }
    if (entry.startsWith(QLatin1Char('['))) {
        entry = entry.mid(1).section(QLatin1Char(']'), 0, 0);  // "[fd00::1]:8080"
    } else if (entry.count(QLatin1Char(':')) == 1) {
        entry = entry.section(QLatin1Char(':'), 0, 0);  // "host:8080"
    }
    if (QHostAddress address(entry); !address.isNull()) {
        address.setScopeId({});
        return address.toString();
    }
    if (entry.startsWith(QStringLiteral("*.")))
        entry.remove(0, 2);
    while (entry.startsWith(QLatin1Char('.')))
        entry.remove(0, 1);
    while (entry.endsWith(QLatin1Char('.')))
        entry.chop(1);
    static const QRegularExpression kDomain(
        QStringLiteral("^[a-z0-9_]([a-z0-9_-]*[a-z0-9_])?(\\.[a-z0-9_]([a-z0-9_-]*[a-z0-9_])?)*$"));
    return kDomain.match(entry).hasMatch() ? entry : QString();
}

// The entries of no_proxy; {"*"} when it sends everything direct.
QStringList bypassEntries(const QProcessEnvironment& environment)
{
    QStringList entries;
    static const QRegularExpression kSeparators(QStringLiteral("[,\\s]+"));
    for (const QString& given : variable(environment, "no_proxy").split(kSeparators, Qt::SkipEmptyParts)) {
        if (given == QStringLiteral("*"))
            return {given};
        if (const QString entry = bypassEntry(given); !entry.isEmpty() && !entries.contains(entry))
            entries.append(entry);
    }
    return entries;
}

bool isNetwork(const QString& entry)
{
    return entry.contains(QLatin1Char('/'));
}

bool isAddress(const QString& entry)
{
    return !QHostAddress(entry).isNull();
}

// A proxy of Qt's system lookup in the form of the variables.
QUrl proxyOf(const QList<QNetworkProxy>& answers)
{
    if (answers.isEmpty())
        return {};
    const QNetworkProxy& proxy = answers.first();
    QString scheme;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        scheme = QStringLiteral("http");
        break;
    case QNetworkProxy::Socks5Proxy:
        scheme = QStringLiteral("socks5h");  // the proxy looks the host up
        break;
    default:
        return {};
    }
    QUrl url;
    url.setScheme(scheme);
    url.setHost(proxy.hostName());
    url.setPort(proxy.port() != 0 ? proxy.port() : defaultPort(scheme));
    url.setUserName(proxy.user());
    url.setPassword(proxy.password());
    return url.host().isEmpty() ? QUrl() : url;
}

// The engine takes scheme://host:port, without credentials, and knows SOCKS
// only with the proxy looking up the host (socks5) or the client (socks4).
QString engineServer(const QUrl& proxy)
{
    QString scheme = proxy.scheme();
    if (scheme == QStringLiteral("socks5h"))
        scheme = QStringLiteral("socks5");
    else if (scheme == QStringLiteral("socks4a"))
        scheme = QStringLiteral("socks4");
    QUrl server;
    server.setScheme(scheme);
    server.setHost(proxy.host());
    server.setPort(proxy.port());
    return server.toString(QUrl::FullyEncoded);
}

}  // namespace

std::optional<NetworkProxy> NetworkProxy::fromVariables(const QProcessEnvironment& environment)
{
    const QString httpValue = variable(environment, "http_proxy");
    const QString httpsValue = variable(environment, "https_proxy");
    const QString allValue = variable(environment, "all_proxy");
    if (httpValue.isEmpty() && httpsValue.isEmpty() && allValue.isEmpty())
        return std::nullopt;
    NetworkProxy proxy;
    proxy.bypass = bypassEntries(environment);
    if (proxy.bypass == QStringList{QStringLiteral("*")})
        return NetworkProxy();
    proxy.other = proxyUrl(allValue);
    proxy.http = proxyUrl(httpValue);
    if (proxy.http.isEmpty())
        proxy.http = proxy.other;
    proxy.https = proxyUrl(httpsValue);
    if (proxy.https.isEmpty())
        proxy.https = proxy.other;
    return proxy;
}

NetworkProxy NetworkProxy::fromSystem(const QProcessEnvironment& environment)
{
    NetworkProxy proxy;
    proxy.bypass = bypassEntries(environment);
    if (proxy.bypass == QStringList{QStringLiteral("*")})
        return NetworkProxy();
    proxy.http = proxyOf(QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(kSystemProbeHttp)));
    proxy.https = proxyOf(QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(kSystemProbeHttps)));
    return proxy;
}

NetworkProxy NetworkProxy::workedOut(const QProcessEnvironment& environment)
{
    if (std::optional<NetworkProxy> proxy = fromVariables(environment))
        return *proxy;
    return fromSystem(environment);
}

bool NetworkProxy::bypasses(const QString& host) const
{
    const QString name = hostWithoutBrackets(host);
    if (const QHostAddress address(name); !address.isNull()) {
        if (address.isLoopback())
            return true;
        return std::any_of(bypass.cbegin(), bypass.cend(), [&address](const QString& entry) {
            return isNetwork(entry) ? address.isInSubnet(QHostAddress::parseSubnet(entry))
                                    : QHostAddress(entry) == address;
        });
    }
    if (name == QStringLiteral("localhost") || name.endsWith(QStringLiteral(".localhost")))
        return true;
    return std::any_of(bypass.cbegin(), bypass.cend(), [&name](const QString& entry) {
        return !isNetwork(entry) && !isAddress(entry) && (name == entry || name.endsWith(QLatin1Char('.') + entry));
    });
}

QString NetworkProxy::proxyFor(const QUrl& url) const
{
    return bypasses(url.host()) ? QString() : curlProxy(url);
}

QString NetworkProxy::curlProxy(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http"))
        return http.toString(QUrl::FullyEncoded);
    if (scheme == QStringLiteral("https"))
        return https.toString(QUrl::FullyEncoded);
    if (scheme == QStringLiteral("ftp") || scheme == QStringLiteral("ftps"))
        return other.toString(QUrl::FullyEncoded);
    return {};
}

QByteArray NetworkProxy::curlNoProxy() const
{
    QByteArray list = kLoopbackForCurl;
    for (const QString& entry : bypass)
        list += ',' + entry.toLatin1();
    return list;
}

QByteArrayList NetworkProxy::engineFlags() const
{
    if (http.isEmpty() && https.isEmpty())
        return {"--no-proxy-server"};
    QStringList servers;
    if (http == https) {
        servers.append(engineServer(http));
    } else {
        if (!http.isEmpty())
            servers.append(QStringLiteral("http=") + engineServer(http));
        if (!https.isEmpty())
            servers.append(QStringLiteral("https=") + engineServer(https));
    }
    QStringList rules = kLoopbackForEngine;
    for (const QString& entry : bypass) {
        if (isNetwork(entry))
            rules.append(entry);
        else if (isAddress(entry))
            rules.append(QHostAddress(entry).protocol() == QAbstractSocket::IPv6Protocol
                             ? entry + QStringLiteral("/128")
                             : entry);
        else
            rules.append({entry, QStringLiteral("*.") + entry});
    }
    return {"--proxy-server=" + servers.join(QLatin1Char(';')).toLatin1(),
            "--proxy-bypass-list=" + rules.join(QLatin1Char(';')).toLatin1()};
}

namespace {

NetworkProxy& proxyOfThisRun()
{
    static NetworkProxy proxy;
    return proxy;
}

}  // namespace

const NetworkProxy& programProxy()
{
    return proxyOfThisRun();
}

void setProgramProxy(const NetworkProxy& proxy)
{
    proxyOfThisRun() = proxy;
}
