// The checking report against the DIRF file on a fixture of the cases where
// they could part: a tax without a retention code, suppliers without an
// entity, a tax paid through titles settled in two years.
#include "dirftestsupport.h"
#include "reportandfile.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const QString semRetencao = QStringLiteral(
    "Atenção! Existem Notas Com Tipo de Retenção nulos para o período selecionado! Por favor, faça a correção na aba "
    "\"Relação de Impostos Retidos na Fonte\" para continuar!");

class ReportAndFileTest : public DirfTest
{
protected:
    void SetUp() override
    {
        DirfTest::SetUp();
        for (const char *fixture : {"comparacao.sql", "titulos_dois_anos.sql", "sem_entidade.sql"})
            load(QString::fromLatin1(fixture));
    }

    // A declaration of company 71 alone for `year`, Maria responsible.
    static dirf::DirfDeclaration declaracao(int year)
    {
        dirf::DirfDeclaration d;
        d.Ano_base = year;
        d.AnoReferencia = year + 1;
        d.Indicador_Retificadora = QStringLiteral("N");
        d.Identificador_Estrutura = QStringLiteral("R6GP3ZA");
        d.Caminho_Arquivo = QDir::temp().filePath(
            QStringLiteral("comparacao-%1-%2.txt").arg(QCoreApplication::applicationPid()).arg(year));
        d.Codigo_Empresa = 71;
        d.Codigo_Responsavel = 10;
        d.Tipo_Pessoa = QStringLiteral("J");
        d.Cpf_Responsavel = QStringLiteral("987.654.321-00");
        d.Tipo_Evento = 9;
        d.Situacao_Espolio = 9;
        return d;
    }
};

TEST_F(ReportAndFileTest, EveryAmountOfTheReportIsInTheFileOrNamedInARefusal)
{
    // A tax without a retention code stops the run before the file.
    talvo::test::ReportAndFile run = talvo::test::compareReportAndFile(declaracao(2024), {71});
    EXPECT_FALSE(run.generated);
    EXPECT_EQ(run.messages, QStringList{semRetencao});
    EXPECT_TRUE(run.differences.isEmpty()) << run.differences.join(u'\n').toStdString();

    // Coded, the suppliers without an entity stop it, each named.
    db().exec(QStringLiteral("UPDATE talvo_mat.tributacao_entrada SET id_tipo_retencao_irrf = 1 "
                             "WHERE sequencial_nota_entrada = 31"));
    run = talvo::test::compareReportAndFile(declaracao(2024), {71});
    EXPECT_FALSE(run.generated);
    ASSERT_FALSE(run.messages.isEmpty());
    EXPECT_TRUE(run.messages.front().contains(QStringLiteral("(700) - Omega Transportes Ltda - ")));
    EXPECT_TRUE(run.differences.isEmpty()) << run.differences.join(u'\n').toStdString();

    // Registered, every amount of each year is in its file and no other.
    db().exec(QStringLiteral(
        "INSERT INTO talvo_ven.entidade (id_entidade, tipo_entidade, cpf_cnpj, nome) VALUES "
        "(3007, 'J', '77.777.777/0001-77', 'Omega Transportes Ltda'), (3008, 'F', '777.888.999-00', 'Paulo');"
        "UPDATE talvo_mat.fornecedor SET id_entidade = 3007 WHERE codigo_fornecedor = 700;"
        "UPDATE talvo_mat.fornecedor SET id_entidade = 3008 WHERE codigo_fornecedor = 710"));
    for (const int year : {2024, 2025}) {
        SCOPED_TRACE(year);
        run = talvo::test::compareReportAndFile(declaracao(year), {71});
        EXPECT_TRUE(run.generated) << run.messages.join(u'\n').toStdString();
        EXPECT_GE(run.reportRows, 1);
        EXPECT_TRUE(run.differences.isEmpty()) << run.differences.join(u'\n').toStdString();
    }
}

} // namespace
