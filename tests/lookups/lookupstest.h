#pragma once

#include <support/modalhelper.h>
#include <support/testdatabase.h>

#include <db/database.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

/// "Data_Base" attached to the fixture database, with the tables the lookups
/// run over: suppliers (CODIGO, NOME, CIDADE, ATIVO) and customers with
/// accented names and a date (CODIGO, NOME, CADASTRO).
class LookupsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static talvo::test::TestDatabase &db() { return talvo::test::TestDatabase::instance(); }

    /// Types `key` into `control` of the active modal dialog, with the focus
    /// on the control first (the form's key routing follows the focus).
    static void keyTo(QWidget *control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void typeInto(QWidget *control, const QString &text);
    /// Clicks (or double-clicks) the middle of `row` of a table view.
    static void clickRow(QWidget *view, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void doubleClickRow(QWidget *view, int row);
    static void clickTitle(QWidget *view, int column);

    /// Runs `open` while `action` acts on the modal dialog once it shows;
    /// fails the test when the dialog never showed.
    template <typename Open>
    static auto whileModal(std::function<void(QWidget *)> action, Open open)
    {
        talvo::test::ModalHelper helper(std::move(action));
        auto result = open();
        EXPECT_TRUE(helper.fired()) << "the dialog never showed";
        EXPECT_FALSE(helper.leftOpen()) << "the dialog was still open at the timeout";
        return result;
    }

    /// Writes a picture of `form` into the build folder (for a look).
    static void screenshot(QWidget *form, const QString &name);

    /// Rows in the fixture table, to prove a search changed nothing.
    static int supplierCount();

private:
    std::unique_ptr<db::Database> m_database;
};

/// Every supplier. The aliases name the columns in upper case, as Oracle
/// names unquoted ones.
inline const QString suppliers = QStringLiteral(
    "SELECT codigo \"CODIGO\", nome \"NOME\", cidade \"CIDADE\", ativo \"ATIVO\" FROM lookup_fornecedor");
inline const QString customers =
    QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", cadastro \"CADASTRO\" FROM lookup_cliente");
