#include "lookupstest.h"

#include <forms/pesquisaglobal5.h>

#include <db/databaseerror.h>
#include <db/handleregistry.h>
#include <db/query.h>
#include <ui/toolbutton.h>

#include <QSqlQuery>

namespace {

const QString connectionName = QStringLiteral("lookup-session");

// "Data_Base" on a session of its own, which the test ends while a lookup
// over more rows than its first block is open.
class LostSessionTest : public LookupsTest
{
protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        db().exec(QStringLiteral("DROP TABLE IF EXISTS lookup_muitos; CREATE TABLE lookup_muitos AS "
                                 "SELECT g AS codigo, 'FORNECEDOR ' || g AS nome FROM generate_series(1, 506) g"));
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        c.setDatabaseName(db().name());
        ASSERT_TRUE(c.open());
        m_handle = db::HandleRegistry::instance().registerConnection(connectionName);
        db::Database::find(QStringLiteral("Data_Base"))->attach(m_handle);
    }

    void TearDown() override
    {
        db::Database::find(QStringLiteral("Data_Base"))->attach(db().hostHandle());
        db::HandleRegistry::instance().unregisterConnection(m_handle);
        QSqlDatabase::removeDatabase(connectionName);
        LookupsTest::TearDown();
    }

    static void endSession()
    {
        QSqlQuery pid(QSqlDatabase::database(connectionName, false));
        ASSERT_TRUE(pid.exec(QStringLiteral("select pg_backend_pid()")) && pid.next());
        ASSERT_TRUE(
            db().scalar(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt())).toBool());
    }

    quint32 m_handle = 0;
};

// Closing the lookup meets the lost session when it ends the cursor's block:
// no error leaves the dialog (the fixture fails on an error dialog), and the
// next statement says what happened.
TEST_F(LostSessionTest, CancelAfterTheServerEndedTheSessionLeavesTheHostRunning)
{
    forms::TF_PesquisaGlobal5 dialog;
    const QVariant chosen = whileModal(
        [&](QWidget *) {
            endSession();
            dialog.B_Cancela->click();
        },
        [&] {
            return dialog.Open(QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\" FROM lookup_muitos"), 1, 2, 3,
                               forms::pgWordSearch, QStringLiteral("CODIGO"));
        });
    EXPECT_FALSE(chosen.isValid());
    EXPECT_FALSE(dialog.Query->isActive());
    db::Query next;
    next.setSql(QStringLiteral("select 1 from dual"));
    try {
        next.open();
        ADD_FAILURE() << "expected an error";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The connection to the database was lost"));
    }
}

} // namespace
