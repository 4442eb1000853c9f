// The DIRF form as the stand-in host opens it: the host's session steps on
// its own connection, the hand-over, then Ex_F_DIRF.
#include "../dirfcontrols.h"
#include "dirfformtest.h"

#include <dirf/declarantpages.h>
#include <host/hostsession.h>
#include <plugin/dirfentry.h>

#include <ui/lookupcombo.h>

#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Plays the host's part before each opening of the form, so that the form meets a session prepared
// through the host's connection rather than by the fixture's rows alone.
class HostSessionTest : public DirfFormTest
{
protected:
    // A fresh host session: no current company until the host sets one.
    void logIn(qlonglong company)
    {
        // Clears the company left by the case before; otherwise a logIn() that failed to set one
        // could still pass on the old value.
        db().exec(QStringLiteral("select talvo.pkg_talvo__set_empresa(null)"));
        // A QSqlDatabase is a handle, so this copy works on the host's own connection and opens no
        // second one.
        QSqlDatabase connection = db().hostConnection();
        host::writeSessionRows(connection, {{QStringLiteral("LANGUAGE"), QStringLiteral("1")},
                                            {QStringLiteral("DEFAULT COMPANY"), QString::number(company)}});
        host::makeCurrentCompany(connection, company);
        // Hands the connection over last, when the session rows and the current company are
        // already in place.
        plugin::DBSync(db().hostHandle());
    }
};

// Logging in on branch 2 must propose its head company 1 with both branches listed, exactly as
// logging in on 1 does.
TEST_F(HostSessionTest, TheFormOpensOnTheCompanyTheHostMadeCurrent)
{
    struct Case {
        qlonglong company;
        // The company the form should show as chosen, which differs from the session's company
        // when that is a branch.
        int proposed;
        QString branches;
        bool naturalPerson;
    };
    // Company 2 is a branch of 1; 5 is a natural person.
    const Case cases[] = {
        {1, 1, QStringLiteral("1\n2"), false},
        {5, 5, QString(), true},
        {2, 1, QStringLiteral("1\n2"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.company);
        logIn(c.company);
        plugin::Ex_F_DIRF(false);
        dirf::TF_DIRF *form = dirf::F_DIRF;
        // The form is reached through the global pointer, so a failed opening has to end the test
        // before the pointer is used.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->chosenCompany(), c.proposed);
        EXPECT_EQ(talvo::test::controls(form).MemoFilial->toPlainText(), c.branches);
        // The two pages are cast to their common base because the conditional operator needs one
        // type for both branches.
        QWidget *page = c.naturalPerson ? static_cast<QWidget *>(talvo::test::controls(form).TbS_PessoaFisica)
                                        : static_cast<QWidget *>(talvo::test::controls(form).TbS_PessoaJuridica);
        EXPECT_EQ(talvo::test::controls(form).PgC_IdentificadorPessoa->currentWidget(), page);
        delete form;
    }
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// A list of blanks or commas alone counts as empty, and one bad code refuses the whole list,
// naming that code.
TEST(HostArguments, CompanyListsAndCodes)
{
    struct Case {
        const char *text;
        QList<double> codes;
        // Null means the text must be accepted.
        const char *refusal;
    };
    const Case cases[] = {
        {"1,2,3", {1, 2, 3}, nullptr},
        {" 1, 2", {1, 2}, nullptr},
        {"", {}, "no company in --companies: the head company comes first, then its branches"},
        {",", {}, "no company in --companies: the head company comes first, then its branches"},
        {"1,abc", {}, "invalid company code in --companies: abc"},
        {"1,-2", {}, "invalid company code in --companies: -2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Reaching the next line means nothing was thrown, so a row that expects a refusal
            // fails there; a row that expects none fails in the handler, where its null differs
            // from the message.
            EXPECT_EQ(host::companyList(QString::fromLatin1(c.text)), c.codes);
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const host::Failure &refused) {
            EXPECT_STREQ(refused.what(), c.refusal);
        }
    }
    EXPECT_EQ(host::companyCode(QStringLiteral("5"), QStringLiteral("--company")), 5);
    EXPECT_THROW(host::companyCode(QStringLiteral("cinco"), QStringLiteral("--company")), host::Failure);
}

} // namespace
