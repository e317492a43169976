// The last handler: an exception that escapes an event's handler ends the program with status 1
// and a reason, never through std::terminate.
#include <QEvent>
#include <QTest>

#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include "ChildProcess.h"
#endif
#include "Startup.h"
#include "TempFolder.h"

namespace {

// Throws from its event handler, as a handler does whose allocation fails.
class Thrower : public QObject {
public:
    explicit Thrower(bool outOfMemory) : m_outOfMemory(outOfMemory) {}

    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        if (m_outOfMemory) throw std::bad_alloc();
        throw std::runtime_error("vector::_M_realloc_insert");
    }

private:
    bool m_outOfMemory;
};

}  // namespace

class LastHandlerTest : public QObject {
    Q_OBJECT

private slots:
    void exceptionFromAHandlerEndsWithStatus1AndItsReason_data() {
        QTest::addColumn<bool>("outOfMemory");
        QTest::addColumn<QString>("reason");
        QTest::newRow("out of memory") << true << QStringLiteral("zav_setting: メモリーが足りなくなったため、ZAV Setting を終了します。");
        QTest::newRow("another exception")
            << false << QStringLiteral("zav_setting: 予期しないエラーが起きたため、ZAV Setting を終了します（vector::_M_realloc_insert）。");
    }

    void exceptionFromAHandlerEndsWithStatus1AndItsReason() {
#ifdef _WIN32
        QSKIP("runs the handler in a forked child");
#else
        QFETCH(bool, outOfMemory);
        QFETCH(QString, reason);
        TempFolder folder;
        const std::string log = folder.File("stderr.txt");

        const std::optional<int> status = RunInChild([outOfMemory, &log] {
            const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            Thrower thrower(outOfMemory);
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
            return 0;  // the exception did not end the program
        });

        QCOMPARE(status, std::optional<int>(1));
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        QCOMPARE(QString::fromStdString(text.str()).trimmed(), reason);
#endif
    }
};

// The program's own application class, as main makes it.
int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    LastHandlerTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LastHandlerTest.moc"
