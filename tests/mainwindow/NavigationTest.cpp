// Surfing in the real main window against a loopback site: the program's own
// count of the surf path, the address list, home and search lent to the host
// store, the timed reload and its recovery.

#include "mainwindow/MB_main.h"
#include "platform/host/Clock.h"
#include "platform/host/HostRegistry.h"
#include "platform/host/Timer.h"
#include "platform/web/BrowserView.h"
#include "settings/AnsiText.h"
#include "settings/Defaults.h"
#include "settings/MB_Daten.h"
#include "support/GuiTestMain.h"
#include "support/HostValue.h"
#include "support/LoopbackServer.h"
#include "support/MainWindowRun.h"
#include "support/PageScript.h"
#include "widgets/Clipboard.h"

#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Pages /, /a, /b, /c (and a few more), each with the links a, b and c as
// blocks of 40 pixels from the top, and the cookies the request brought.
void addSite(httplib::Server& http)
{
    for (const char* path : {"/", "/a", "/b", "/c", "/A", "/a/", "/Seite eins"}) {
        http.Get(path, [path](const httplib::Request& request, httplib::Response& response) {
            std::string body = "<html><head><title>";
            body += path;
            body += "</title><style>body{margin:0} a{display:block;height:40px}</style></head><body>";
            for (const char* target : {"a", "b", "c"})
                body += std::string("<a id='") + target + "' href='/" + target + "'>" + target + "</a>";
            body += "<p id='keks'>" + request.get_header_value("Cookie") + "</p></body></html>";
            response.set_content(body, "text/html");
        });
    }
}

const QString kEmpty = QStringLiteral("Der Verlauf ist leer!");
const QString kFarthest = QStringLiteral("Sie sind wieder an der entferntesten Adresse\nIhrer Surfreise angekommen!");

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<MainWindowRun> run;

    QComboBox* address() const { return run->control<QComboBox>("ComboBox1"); }
    BrowserView* view() const { return run->control<BrowserView>("WebBrowser1"); }

    // Clicks the link with that id on the shown page, as a person does (the
    // engine skips entries made without a user's gesture when going back),
    // and waits for the address.
    void follow(const char* id)
    {
        waitForPage();
        const int row = id[0] - 'a';
        QTest::mouseClick(view()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20 + 40 * row));
        QTRY_COMPARE_WITH_TIMEOUT(view()->LocationURL(), server->url(QStringLiteral("/") + QLatin1String(id)), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(address()->currentText(), view()->LocationURL(), 10000);
    }

    // The shown document has loaded and can take input: it has drawn two
    // frames since (asked of each document anew, as a reload may replace it).
    void waitForPage()
    {
        const QString drawn = QStringLiteral(
            "(() => { if (document.readyState !== 'complete') return false;"
            " if (window.gezeichnet === undefined) { window.gezeichnet = false;"
            " requestAnimationFrame(() => requestAnimationFrame(() => window.gezeichnet = true)); }"
            " return window.gezeichnet; })()");
        QTRY_VERIFY_WITH_TIMEOUT(runPageScript(view()->page(), drawn).toBool(), 10000);
    }

    // Types into the address box as a person does: a click into it, the shown
    // address selected, the new one typed, Enter.
    void typeAddress(const QString& text)
    {
        QTest::mouseClick(address()->lineEdit(), Qt::LeftButton);
        QWidget* box = QApplication::focusWidget();
        QVERIFY(box == address() || box == address()->lineEdit());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // A click on the page below its links.
    void clickIntoPage() { QTest::mouseClick(view()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 300)); }

    // Runs what loads the shown page again and waits for that load.
    template <typename Action>
    void loadAgain(Action action)
    {
        QSignalSpy loaded(view(), &QWebEngineView::loadFinished);
        const int before = server->count(QStringLiteral("/"));
        action();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(server->count(QStringLiteral("/")), before + 1);
        waitForPage();
    }

    void expectAt(const char* path)
    {
        const QString expected = server->url(QString::fromUtf8(path));
        QTRY_COMPARE_WITH_TIMEOUT(view()->LocationURL(), expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(address()->currentText(), expected, 10000);
    }

    // "zurück" and "vor", each followed by the page it leads to.
    void backTo(const char* path)
    {
        run->click("BitBtn1");
        expectAt(path);
    }
    void forwardTo(const char* path)
    {
        run->click("BitBtn2");
        expectAt(path);
    }

private slots:
    void initTestCase()
    {
        server = std::make_unique<LoopbackServer>();
        addSite(server->http());
        server->start();
    }

    void init()
    {
        run = std::make_unique<MainWindowRun>();
        stringToText(run->settings.HomePage, server->url(QStringLiteral("/")));
        stringToText(run->settings.SearchPage, server->url(QStringLiteral("/c")));
    }

    void cleanup()
    {
        run.reset();
        setClock({});
    }

    void backAndForwardAlongTheSurfPath()
    {
        run->start();
        expectAt("/");
        run->click("BitBtn1");  // a fresh run has nothing behind and nothing ahead
        QCOMPARE(run->lastBox(), kEmpty);
        QCOMPARE(run->boxes.messages.last().kind, MessageKind::Information);
        run->click("BitBtn2");
        QCOMPARE(run->lastBox(), kFarthest);
        QCOMPARE(run->boxes.messages.last().kind, MessageKind::Warning);

        // A page that stepped back by itself leaves the engine nothing behind:
        // "zurück" fails in the error box with the count as it was, and the
        // next page counts.
        follow("a");
        view()->page()->runJavaScript(QStringLiteral("history.back()"));
        expectAt("/");
        const QString noPageBack = QStringLiteral("Es gibt keine vorherige Seite im Verlauf.");
        run->click("BitBtn1");
        QCOMPARE(run->lastBox(), noPageBack);
        follow("b");
        backTo("/");
        run->click("BitBtn1");
        QCOMPARE(run->lastBox(), noPageBack);
        forwardTo("/b");
        run->click("BitBtn2");
        QCOMPARE(run->lastBox(), kFarthest);
    }

    void aNewLinkAfterGoingBackKeepsTheFarthestPoint()
    {
        run->start();
        expectAt("/");
        follow("a");
        follow("b");
        backTo("/a");
        follow("c");  // position 3 again, farthest still 3
        run->click("BitBtn2");
        QCOMPARE(run->lastBox(), kFarthest);

        backTo("/a");
        backTo("/");
        follow("b");  // position 2 of 3: the engine has nothing ahead
        run->click("BitBtn2");
        QCOMPARE(run->boxes.messages.last().kind, MessageKind::Error);
        QCOMPARE(run->boxes.messages.last().title, QStringLiteral("Fehler"));
    }

    void theAddressListIgnoresAsciiCaseButNotATrailingSlash()
    {
        run->start();
        expectAt("/");
        follow("a");
        address()->setEditText(server->url(QStringLiteral("/A")));
        QTest::keyClick(address(), Qt::Key_Return, Qt::ShiftModifier);
        expectAt("/A");
        QCOMPARE(address()->count(), 2);  // "/A" differs from "/a" only in case
        view()->Navigate(server->url(QStringLiteral("/a/")));
        expectAt("/a/");
        QCOMPARE(address()->count(), 3);
        QCOMPARE(address()->itemText(0), server->url(QStringLiteral("/")));
        QCOMPARE(address()->itemText(1), server->url(QStringLiteral("/a")));
        QCOMPARE(address()->itemText(2), server->url(QStringLiteral("/a/")));
    }

    void oneEnterInTheAddressBoxIsOneNavigation()
    {
        run->start();
        expectAt("/");
        const int loads = server->count(QStringLiteral("/a")) + 1;
        QSignalSpy picks(address(), &QComboBox::activated);
        typeAddress(server->url(QStringLiteral("/a")));
        expectAt("/a");
        waitForPage();
        // Into the page, the list opened and closed, into the page again.
        QVERIFY(navigationsBegunBy(view()->page(), [this] {
                    clickIntoPage();
                    QTest::mouseClick(address(), Qt::LeftButton, {},
                                      QPoint(address()->width() - 6, address()->height() / 2));
                    QTRY_VERIFY(QApplication::activePopupWidget());
                    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
                    QTRY_VERIFY(!QApplication::activePopupWidget());
                    // Without a window manager nobody hands the activation back.
                    run->window().activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(&run->window()));
                    clickIntoPage();
                }).isEmpty());
        QCOMPARE(server->count(QStringLiteral("/a")), loads);
        // An address from the list, typed: no pick from the list either.
        typeAddress(server->url(QStringLiteral("/")));
        expectAt("/");
        QVERIFY(picks.isEmpty());
        backTo("/a");
        backTo("/");
        run->click("BitBtn1");
        QCOMPARE(run->lastBox(), kEmpty);
    }

    void loadsThatReplaceTheShownPageAreNotCounted()
    {
        run->settings.RefreshMinutes = 1;
        run->start();
        expectAt("/");
        waitForPage();
        loadAgain([&] { run->click("BitBtn5"); });
        loadAgain([&] { emit run->control<Timer>("Timer3")->timeout(); });
        loadAgain([&] { typeAddress(server->url(QStringLiteral("/"))); });
        follow("a");
        backTo("/");
        run->click("BitBtn1");
        QCOMPARE(run->lastBox(), kEmpty);
        follow("b");  // counted: no back step was left pending
        backTo("/");
        QCOMPARE(run->boxes.messages.size(), 1);
    }

    void anEncodedHomePageIsShownAndComparedEncoded()
    {
        const QString home = server->url(QStringLiteral("/Seite%20eins?q=%C3%BC"));
        stringToText(run->settings.HomePage, home);
        run->settings.RefreshMinutes = 5;
        run->start({QStringLiteral("0")});
        QTRY_COMPARE_WITH_TIMEOUT(view()->LocationURL(), home, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(address()->currentText(), home, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            run->control<QLabel>("StatusPanel1")->text().contains(QStringLiteral("\" zuletzt am ")), 10000);
        run->click("BitBtn7");
        QCOMPARE(QGuiApplication::clipboard()->text(), home);
    }

    void withoutTheRightToSurfNothingIsRecorded()
    {
        run->settings.MaySurf = 0;
        run->start();
        QTRY_COMPARE_WITH_TIMEOUT(view()->LocationURL(), server->url(QStringLiteral("/")), 10000);
        view()->Navigate(server->url(QStringLiteral("/b")));
        QTRY_COMPARE_WITH_TIMEOUT(view()->LocationURL(), server->url(QStringLiteral("/b")), 10000);
        QCOMPARE(address()->count(), 0);
        QCOMPARE(address()->currentText(), server->url(QStringLiteral("/")));
        run->click("BitBtn1");
        QCOMPARE(run->lastBox(), kEmpty);
    }

    void homeAndSearchLendTheirAddressToTheHostStore()
    {
        setHostValue(kInternetExplorerMainKey, kStartPageValue, QStringLiteral("http://127.0.0.1:9/alt-start"));
        setHostValue(kInternetExplorerMainKey, kSearchPageValue, QStringLiteral("http://127.0.0.1:9/alt-suche"));
        run->start();
        expectAt("/");
        follow("a");
        run->click("BitBtn5");
        expectAt("/");
        QCOMPARE(readHostValue(kInternetExplorerMainKey, kStartPageValue),
                 QStringLiteral("http://127.0.0.1:9/alt-start"));
        run->click("BitBtn6");
        expectAt("/c");
        QCOMPARE(readHostValue(kInternetExplorerMainKey, kSearchPageValue),
                 QStringLiteral("http://127.0.0.1:9/alt-suche"));
    }

    void anEmptySearchPageLeavesTheStoreAloneAndSearchNeedsTheRight()
    {
        setHostValue(kInternetExplorerMainKey, kSearchPageValue, server->url(QStringLiteral("/b")));
        run->settings.SearchPage.length = 0;
        run->start();
        expectAt("/");
        run->click("BitBtn6");
        expectAt("/b");  // the host's own search page
        QCOMPARE(readHostValue(kInternetExplorerMainKey, kSearchPageValue), server->url(QStringLiteral("/b")));

        EinstellDaten.MaySearch = 0;
        run->control<QPushButton>("BitBtn6")->click();  // still enabled until the settings are applied
        QCOMPARE(run->lastBox(), QStringLiteral("Das Benutzen der Such-Seite\nist derzeit nicht erlaubt!"));
        QCOMPARE(run->boxes.messages.last().kind, MessageKind::Error);
    }

    void typedAddressesAreWebAddressesOrThoseOfTheSettings()
    {
        QTemporaryDir local;
        QFile page(local.filePath(QStringLiteral("lokal.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Lokal</body></html>");
        page.close();
        const QString localUrl = QUrl::fromLocalFile(page.fileName()).toString();
        stringToText(run->settings.WebAddress1Url, localUrl);
        run->start();
        expectAt("/");
        address()->setEditText(QStringLiteral("javascript:alert(1)"));
        QVERIFY(navigationsBegunBy(view()->page(), [this] { QTest::keyClick(address(), Qt::Key_Return); }).isEmpty());
        QCOMPARE(run->boxes.messages.last().kind, MessageKind::Warning);
        QCOMPARE(run->lastBox(), QStringLiteral("Die Adresse „javascript:alert(1)“ kann nicht geöffnet werden.\n"
                                                "Erlaubt sind nur Web-Adressen (http:// und https://)."));

        // The settings' own addresses keep their scheme, also picked from the list.
        run->click("BitBtn12");
        QTRY_COMPARE_WITH_TIMEOUT(view()->LocationURL(), localUrl, 10000);
        run->click("BitBtn5");
        expectAt("/");
        const int picked = address()->findText(localUrl);
        QVERIFY(picked >= 0);
        address()->setCurrentIndex(picked);
        emit address()->activated(picked);
        QTRY_COMPARE_WITH_TIMEOUT(view()->LocationURL(), localUrl, 10000);
        QCOMPARE(run->boxes.messages.size(), 1);
    }

    // The timed reload comes back with the server; a viewer whose visitors surf
    // forgets the last one at it: the page's cookie, the addresses reached and
    // what was copied, as at the viewer's start.
    void theTimedReloadRecoversWhenTheServerReturns()
    {
        run->settings.RefreshMinutes = 1;
        setClipboardText(QStringLiteral("http://vorher:geheim@example.com/"));
        run->start({QStringLiteral("0")});
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        setClipboardText(QStringLiteral("http://besucher:geheim@example.com/"));
        expectAt("/");
        waitForPage();
        const QString cookie = QStringLiteral("document.getElementById('keks').textContent");
        runPageScript(view()->page(), QStringLiteral("document.cookie = 'besucher=1; max-age=3600'"));
        follow("a");
        QCOMPARE(runPageScript(view()->page(), cookie).toString(), QStringLiteral("besucher=1"));
        auto* timer3 = run->control<Timer>("Timer3");
        QVERIFY(timer3->isRunning());

        const int port = server->port();
        server->stop();
        QSignalSpy loads(view(), &QWebEngineView::loadFinished);
        // A page's colour chooser and menu, open when the visitor left.
        QColorDialog colours(&run->window());
        colours.open();
        QMenu menu(&run->window());
        menu.addAction(QStringLiteral("Kopieren"));
        menu.popup(QPoint(10, 10));
        QTRY_VERIFY(menu.isVisible());
        setClock([] { return QDateTime::currentDateTime().addSecs(31); });  // the visitor's clicks are long past
        emit timer3->timeout();
        QVERIFY(!colours.isVisible() && !menu.isVisible());
        QVERIFY(loads.wait(10000));
        server = std::make_unique<LoopbackServer>();
        addSite(server->http());
        server->start(port);
        emit timer3->timeout();
        QTRY_VERIFY_WITH_TIMEOUT(server->count(QStringLiteral("/")) >= 1, 10000);
        QVERIFY(timer3->isRunning());
        auto* panel1 = run->control<QLabel>("StatusPanel1");
        QTRY_VERIFY_WITH_TIMEOUT(panel1->text().startsWith(QStringLiteral("Seite \"")), 10000);
        waitForPage();
        QCOMPARE(runPageScript(view()->page(), cookie).toString(), QString());
        QCOMPARE(address()->count(), 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // A visitor who types keeps the page: the return home waits until nobody
    // has used the kiosk for 30 seconds, and the countdown says so.
    void theTimedReturnHomeWaitsForAVisitorWhoTypes()
    {
        run->settings.RefreshMinutes = 1;
        run->start({QStringLiteral("0")});
        expectAt("/");
        waitForPage();
        QTest::keyClick(view()->focusProxy(), Qt::Key_A);
        emit run->control<Timer>("Timer3")->timeout();
        emit run->control<Timer>("Timer4")->timeout();
        QVERIFY(run->control<Timer>("Timer3")->interval() <= 30000);  // a return would start a full minute
        QVERIFY(run->control<QLabel>("StatusPanel0")->text().contains(QStringLiteral("wartet")));

        // Nobody for the idle limit: a menu left open closes with the countdown's next tick.
        QMenu menu(&run->window());
        menu.popup(QPoint(10, 10));
        QTRY_VERIFY(menu.isVisible());
        setClock([] { return QDateTime::currentDateTime().addSecs(61); });
        emit run->control<Timer>("Timer4")->timeout();
        QVERIFY(!menu.isVisible());
    }

    // Rights: "" all, "Surfen" none to surf, "Betrachter" kavelo 0 without it;
    // reached: the button the key clicked, or the address box with its text selected.
    void keysActThroughTheirButtons_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("reached");
        const QString viewer = QStringLiteral("Betrachter");
        QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << QString() << QStringLiteral("BitBtn4");
        QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R) << QString() << QStringLiteral("BitBtn4");
        QTest::newRow("F5 viewer") << QKeySequence(Qt::Key_F5) << viewer << QStringLiteral("BitBtn4");
        QTest::newRow("Alt+Home") << QKeySequence(Qt::ALT | Qt::Key_Home) << QString() << QStringLiteral("BitBtn5");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape) << QString() << QStringLiteral("BitBtn3");
        QTest::newRow("Escape viewer, stop disabled") << QKeySequence(Qt::Key_Escape) << viewer << QString();
        QTest::newRow("Ctrl+L") << QKeySequence(Qt::CTRL | Qt::Key_L) << QString() << QStringLiteral("ComboBox1");
        QTest::newRow("Alt+D") << QKeySequence(Qt::ALT | Qt::Key_D) << QString() << QStringLiteral("ComboBox1");
        QTest::newRow("F6") << QKeySequence(Qt::Key_F6) << QString() << QStringLiteral("ComboBox1");
        QTest::newRow("Ctrl+L no surfing")
            << QKeySequence(Qt::CTRL | Qt::Key_L) << QStringLiteral("Surfen") << QString();
    }

    // Pressed in the page, which sees keys first; a caption "&Download" takes no Alt+D.
    void keysActThroughTheirButtons()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, rights);
        QFETCH(QString, reached);
        run->settings.MaySurf = rights.isEmpty() ? 1 : 0;
        stringToText(run->settings.Download1Name, QStringLiteral("&Download"));
        QVERIFY(QTest::qWaitForWindowActive(
            &run->start(rights == QStringLiteral("Betrachter") ? QStringList{QStringLiteral("0")} : QStringList())));
        waitForPage();
        clickIntoPage();
        QTRY_COMPARE(QApplication::focusWidget(), view()->focusProxy());
        QStringList seen;
        for (const char* name : {"BitBtn3", "BitBtn4", "BitBtn5"}) {
            auto* button = run->control<QPushButton>(name);
            connect(button, &QPushButton::clicked, button, [&seen, name] { seen << QLatin1String(name); });
        }
        QTest::keySequence(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();  // the click comes after the key's event
        if (QApplication::focusWidget() == address()
            && address()->lineEdit()->selectedText() == address()->currentText())
            seen << address()->objectName();
        QCOMPARE(seen.join(u' '), reached);
    }
};

KAVELO_GUI_TEST_MAIN(NavigationTest)

#include "NavigationTest.moc"
