#include "platform/network/CertificateTrust.h"
#include "platform/network/NetworkProxy.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QProcessEnvironment variables(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : values)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return environment;
}

NetworkProxy fromVariables(std::initializer_list<std::pair<const char*, const char*>> values)
{
    const std::optional<NetworkProxy> proxy = NetworkProxy::fromVariables(variables(values));
    EXPECT_TRUE(proxy.has_value());
    return proxy.value_or(NetworkProxy());
}

QString via(const NetworkProxy& proxy, const char* address)
{
    return proxy.proxyFor(QUrl(QString::fromLatin1(address)));
}

const QString kProxy = QStringLiteral("http://127.0.0.1:3128");

}  // namespace

TEST(NetworkProxy, EitherCaseOfTheVariablesSendsHttpAndHttpsThroughTheProxy)
{
    EXPECT_FALSE(NetworkProxy::fromVariables(variables({{"no_proxy", "intern.example"}})).has_value());
    EXPECT_FALSE(NetworkProxy::fromVariables(variables({{"http_proxy", " "}})).has_value());

    const NetworkProxy upper = fromVariables({{"HTTP_PROXY", "127.0.0.1:3128"}, {"HTTPS_PROXY", "127.0.0.1:3128"}});
    EXPECT_EQ(via(upper, "http://www.example.com/datei.zip"), kProxy);
    EXPECT_EQ(via(upper, "https://www.example.com/"), kProxy);
    EXPECT_EQ(via(upper, "file:///etc/hostname"), QString());

    // Lower case first, as libcurl reads them; all_proxy for what is not named.
    const NetworkProxy mixed = fromVariables(
        {{"http_proxy", "http://klein:8080"}, {"HTTP_PROXY", "http://gross:8080"}, {"ALL_PROXY", "socks5h://s:1080"}});
    EXPECT_EQ(via(mixed, "http://www.example.com/"), QStringLiteral("http://klein:8080"));
    EXPECT_EQ(via(mixed, "https://www.example.com/"), QStringLiteral("socks5h://s:1080"));
    EXPECT_EQ(via(mixed, "ftp://www.example.com/a"), QStringLiteral("socks5h://s:1080"));

    // Ports are written out; credentials reach libcurl only.
    const NetworkProxy ports =
        fromVariables({{"http_proxy", "http://anna:g%20heim@proxy.firma.example/"}, {"https_proxy", "socks5://s"}});
    EXPECT_EQ(via(ports, "http://www.example.com/"), QStringLiteral("http://anna:g%20heim@proxy.firma.example:80"));
    EXPECT_EQ(via(ports, "https://www.example.com/"), QStringLiteral("socks5://s:1080"));
    EXPECT_EQ(ports.engineFlags().first(),
              QByteArray("--proxy-server=http=http://proxy.firma.example:80;https=socks5://s:1080"));
}

TEST(NetworkProxy, LoopbackAndNoProxyHostsGoDirectOnBothPaths)
{
    const NetworkProxy proxy = fromVariables(
        {{"http_proxy", "127.0.0.1:3128"},
         {"NO_PROXY",
          " intern.example, .schule.example,*.amt.example,10.0.0.0/8, 192.168.1.7:8080,[fd00::1],host:81"}});
    for (const char* direct : {"http://127.0.0.1:8080/", "http://127.9.9.9/", "http://localhost/", "http://LOCALHOST./",
                               "http://app.localhost/", "http://[::1]:8080/", "http://intern.example/",
                               "http://www.intern.example/", "http://schule.example/", "http://a.b.amt.example/",
                               "http://10.20.30.40/", "http://192.168.1.7/", "http://[fd00::1]/", "http://host/"})
        EXPECT_EQ(via(proxy, direct), QString()) << direct;
    for (const char* proxied : {"http://nichtintern.example/", "http://intern.example.org/", "http://11.0.0.1/",
                                "http://192.168.1.8/", "http://[fd00::2]/", "http://localhost.example/"})
        EXPECT_EQ(via(proxy, proxied), kProxy) << proxied;

    // libcurl and the engine get the same list; libcurl applies it to every redirect.
    EXPECT_EQ(proxy.curlProxy(QUrl(QStringLiteral("http://127.0.0.1/"))), kProxy);
    EXPECT_EQ(proxy.curlNoProxy(), QByteArray("localhost,127.0.0.0/8,::1,intern.example,schule.example,amt.example,"
                                              "10.0.0.0/8,192.168.1.7,fd00::1,host"));
    EXPECT_EQ(proxy.engineFlags(),
              (QByteArrayList{"--proxy-server=http=http://127.0.0.1:3128",
                              "--proxy-bypass-list=localhost;*.localhost;127.0.0.0/8;::1/128;intern.example;"
                              "*.intern.example;schule.example;*.schule.example;amt.example;*.amt.example;"
                              "10.0.0.0/8;192.168.1.7;fd00::1/128;host;*.host"}));

    const NetworkProxy none = fromVariables({{"https_proxy", "127.0.0.1:3128"}, {"no_proxy", "*"}});
    EXPECT_EQ(via(none, "https://www.example.com/"), QString());
    EXPECT_EQ(none.engineFlags(), QByteArrayList{"--no-proxy-server"});
    EXPECT_EQ(NetworkProxy().engineFlags(), QByteArrayList{"--no-proxy-server"});
}

// The switches travel in one variable that the engine splits at blanks:
// nothing from a variable may add a switch of its own.
TEST(NetworkProxy, UnusableValuesAreLeftOutAndAddNoSwitch)
{
    const NetworkProxy proxy = fromVariables({{"http_proxy", "http://p:3128 --remote-debugging-port=9222"},
                                              {"https_proxy", "ftp://p:21"},
                                              {"all_proxy", "https://sicher:8443"},
                                              {"no_proxy", "a;b --x, gut.example, ::zz, 300.1.1.1/8"}});
    EXPECT_EQ(via(proxy, "http://www.example.com/"), QStringLiteral("https://sicher:8443"));
    EXPECT_EQ(via(proxy, "https://www.example.com/"), QStringLiteral("https://sicher:8443"));
    for (const QByteArray& flag : proxy.engineFlags())
        EXPECT_FALSE(flag.contains(' ')) << flag.constData();
    EXPECT_EQ(proxy.curlNoProxy(), QByteArray("localhost,127.0.0.0/8,::1,gut.example"));
}

TEST(NetworkProxy, TheVariablesComeBeforeTheSystemConfiguration)
{
    const NetworkProxy proxy = NetworkProxy::workedOut(variables({{"HTTPS_PROXY", "127.0.0.1:3128"}}));
    EXPECT_EQ(via(proxy, "https://www.example.com/"), kProxy);
    EXPECT_EQ(via(proxy, "http://www.example.com/"), QString());
    EXPECT_EQ(NetworkProxy::workedOut(variables({{"no_proxy", "*"}})).engineFlags(),
              QByteArrayList{"--no-proxy-server"});
}

TEST(CertificateTrust, OnlyAChainFromATrustedAuthorityForItsHostIsTaken)
{
    const TestCertificates certificates;
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(certificates.authority());
    ASSERT_EQ(authority.size(), 1);
    const auto chain = [](const CertificateFiles& files) { return QSslCertificate::fromPath(files.certificate); };

    EXPECT_FALSE(trustedBySystem(chain(certificates.trusted()), QStringLiteral("127.0.0.1"), {}));
    EXPECT_TRUE(trustedBySystem(chain(certificates.trusted()), QStringLiteral("127.0.0.1"), authority));
    EXPECT_TRUE(trustedBySystem(chain(certificates.trusted()), QStringLiteral("::1"), authority));
    EXPECT_TRUE(trustedBySystem(chain(certificates.trusted()), QStringLiteral("localhost"), authority));
    EXPECT_FALSE(trustedBySystem(chain(certificates.trusted()), QStringLiteral("127.0.0.2"), authority));
    EXPECT_FALSE(trustedBySystem(chain(certificates.trusted()), QString(), authority));
    EXPECT_FALSE(trustedBySystem(chain(certificates.expired()), QStringLiteral("127.0.0.1"), authority));
    EXPECT_FALSE(trustedBySystem(chain(certificates.otherHost()), QStringLiteral("127.0.0.1"), authority));
    EXPECT_TRUE(trustedBySystem(chain(certificates.otherHost()), QStringLiteral("anderer.example"), authority));
    EXPECT_FALSE(trustedBySystem(chain(certificates.selfSigned()), QStringLiteral("127.0.0.1"), authority));
    EXPECT_FALSE(trustedBySystem({}, QStringLiteral("127.0.0.1"), authority));
}

TEST(CertificateTrust, TheAuthoritiesComeFromSslCertFileAndSslCertDir)
{
    const TestCertificates certificates;
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(QFile::copy(certificates.authority(), first.filePath(QStringLiteral("firma.pem"))));
    ASSERT_TRUE(QFile::copy(certificates.selfSigned().certificate, second.filePath(QStringLiteral("0a1b2c3d.0"))));

    qunsetenv("SSL_CERT_FILE");
    qunsetenv("SSL_CERT_DIR");
    EXPECT_TRUE(authoritiesFromEnvironment().isEmpty());
    qputenv("SSL_CERT_FILE", QFile::encodeName(certificates.authority()));
    EXPECT_EQ(authoritiesFromEnvironment(), QSslCertificate::fromPath(certificates.authority()));
    qunsetenv("SSL_CERT_FILE");
    qputenv("SSL_CERT_DIR", QFile::encodeName(first.path() + QDir::listSeparator() + second.path()));
    EXPECT_EQ(authoritiesFromEnvironment().size(), 2);
    qunsetenv("SSL_CERT_DIR");
}
