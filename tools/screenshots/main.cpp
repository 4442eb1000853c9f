// Shows the library's forms with demo rows, as the loaded library shows them
// after the host's hand-over, and writes a picture of each into a folder.
//
//   talvo-screenshots FOLDER [SHOT...]
//
// The database is the one PG* names (scripts/screenshots.sh starts one with
// the demo data); without SHOT names every shot of the table runs.

#include "camera.h"
#include "shots.h"

#include <plugin/library.h>

#include <base/error.h>
#include <db/handleregistry.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

QString textOf(const std::exception &error)
{
    const auto *own = dynamic_cast<const talvo::Error *>(&error);
    return own ? own->message() : QString::fromLocal8Bit(error.what());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: talvo-screenshots FOLDER [SHOT...]\n");
        return 2;
    }
    const QStringList wanted = arguments.mid(1);

    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("host"));
    if (!connection.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", connection.lastError().text().toLocal8Bit().constData());
        return 2;
    }
    const quint32 handle = db::HandleRegistry::instance().registerConnection(QStringLiteral("host"));
    QSqlQuery session(connection);
    // As the host after logging in: its parameters, and company 1 current.
    if (!session.exec(QStringLiteral("insert into talvo.talvo_session (name, n_value, c_value) values "
                                     "('*BDE*LANGUAGE', 1, '1'), ('*BDE*DEFAULT COMPANY', 2, '1')")) ||
        !session.exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(1)"))) {
        std::fprintf(stderr, "%s\n", session.lastError().text().toLocal8Bit().constData());
        return 2;
    }

    int status = 0;
    try {
        screenshots::Camera camera(arguments.first());
        plugin::LibEntryPoint();
        plugin::DBSync(handle);
        for (const screenshots::Shot &shot : screenshots::shots()) {
            const QString name = QString::fromLatin1(shot.name);
            if (!wanted.isEmpty() && !wanted.contains(name))
                continue;
            try {
                shot.run(camera);
                say(QStringLiteral("%1: done").arg(name));
            } catch (const std::exception &error) {
                say(QStringLiteral("%1: FAILED: %2").arg(name, textOf(error)));
                status = 1;
            }
        }
        plugin::LibExit();
        plugin::LibUnload();
        say(QStringLiteral("%1 pictures in %2").arg(camera.taken()).arg(arguments.first()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", textOf(error).toLocal8Bit().constData());
        status = 2;
    }
    db::HandleRegistry::instance().unregisterConnection(handle);
    return status;
}
