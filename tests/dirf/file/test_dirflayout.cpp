// The DIRF layout check: every reference file passes it, and it refuses the
// file the generator would write without each of the layout's mends.
#include "goldenfile.h"

#include <support/dirflayout.h>
#include <support/testdatabase.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using talvo::test::dirfLayoutFaults;

// Ends every line with CR LF, the last one too, as the layout check requires, and encodes the text
// as Latin-1, where each accented letter used here is one byte.
QByteArray arquivo(const QStringList &linhas)
{
    return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// A natural-person declarant with a special situation, two revenue codes
// and both kinds of beneficiary, as the generator writes it.
const QByteArray bom = arquivo({
    QStringLiteral("DIRF|2026|2025|N||F4Q51M4|"),
    QStringLiteral("RESPO|52998224725|Maria Responsável|11|32345678||987654321|maria@talvo.com.br|"),
    QStringLiteral("DECPF|52998224725|João Batista de Araújo|S|N|S|N|S|20250315|2|S|20250301|1|16899535009|"
                   "Rafael Tavares|"),
    QStringLiteral("IDREC|0561|"),
    QStringLiteral("BPFDEC|11122233344|Jose Souza||N|N|"),
    QStringLiteral("RTRT|123456|005|10000||||||||||120000|"),
    QStringLiteral("RTPO|13580||||||||||||9000|"),
    QStringLiteral("RTIRF|1234||||||||||||3000|"),
    QStringLiteral("IDREC|1708|"),
    QStringLiteral("BPJDEC|11111111000111|Servicos Alfa Ltda|"),
    QStringLiteral("RTRT||200000||||||||||||"),
    QStringLiteral("RTIRF||3000||||||||||||"),
    QStringLiteral("FIMDIRF|"),
});

TEST(DirfLayoutTest, EveryReferenceFileFollowsTheLayout)
{
    const QDir pasta(talvo::test::sourcePath(QStringLiteral("tests/dirf/data")));
    const QStringList referencias = pasta.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // With an empty folder the loop below would check nothing and still pass, so a minimum number
    // of references is required first.
    EXPECT_GE(referencias.size(), 10);
    for (const QString &referencia : referencias)
        EXPECT_TRUE(talvo::test::followsDirfLayout(pasta.filePath(referencia)));
    // The mutation tests below change this file one piece at a time, so it has to start without
    // faults: a fault reported there then comes from the change.
    EXPECT_EQ(dirfLayoutFaults(bom), QStringList{});
}

// Rewriting the references takes no file that breaks the layout.
TEST(DirfLayoutTest, ABrokenFileNeverBecomesAReference)
{
    const QString quebrado = talvo::test::outputPath(QStringLiteral("quebrado.txt"));
    QFile arquivoQuebrado(quebrado);
    ASSERT_TRUE(arquivoQuebrado.open(QIODevice::WriteOnly));
    // Copies bom, which is const, and writes its date 20250315 as 15032025. Read as AAAAMMDD that
    // is year 1503, month 20, day 25, which is no date.
    arquivoQuebrado.write(QByteArray(bom).replace("|S|20250315|2|", "|S|15032025|2|"));
    arquivoQuebrado.close();
    const QByteArray antes = qgetenv("TALVO_UPDATE_GOLDEN");
    // Set to 1 for this one call. The result is kept and checked after the earlier value is put
    // back, so the 1 does not reach other tests in the process.
    qputenv("TALVO_UPDATE_GOLDEN", "1");
    const ::testing::AssertionResult resultado = talvo::test::matchesGolden(quebrado, QStringLiteral("quebrado.txt"));
    qputenv("TALVO_UPDATE_GOLDEN", antes);
    EXPECT_FALSE(resultado);
    // A refusal alone would not show that the file was left uncopied, so the reference folder is
    // looked at too.
    EXPECT_FALSE(QFile::exists(talvo::test::sourcePath(QStringLiteral("tests/dirf/data/quebrado.txt"))));
}

// One change to bom and the fault it must cause: the first occurrence of `de` gives way to `para`,
// and an empty `para` deletes it.
struct Mutacao {
    const char *nome;
    QString de;
    QString para;
    QString falta; // a part of the fault it must report
};

// Each line of `casos` changes `bom` and must be refused for the reason
// named.
void confere(const std::vector<Mutacao> &casos)
{
    for (const Mutacao &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QByteArray de = caso.de.toLatin1();
        // Without a match indexOf would give -1 and the case would not test its change. ASSERT
        // returns from confere, so the cases after it in the same list do not run.
        ASSERT_TRUE(bom.contains(de));
        QByteArray mutado = bom;
        mutado.replace(bom.indexOf(de), de.size(), caso.para.toLatin1());
        const QString faltas = dirfLayoutFaults(mutado).join(u'\n');
        // One change can raise several faults, so the named part need only appear somewhere in the
        // joined list.
        EXPECT_TRUE(faltas.contains(caso.falta)) << faltas.toStdString();
    }
}

// The file each mend keeps the generator from writing.
TEST(DirfLayoutTest, RefusesTheFileOfEachMendRemoved)
{
    // The declarant record up to the inventory taker's name. With that name added it covers the
    // whole record, which lets a case put a DECPJ in its place and keep the other lines' numbers.
    const QString decpf =
        QStringLiteral("DECPF|52998224725|João Batista de Araújo|S|N|S|N|S|20250315|2|S|20250301|1|16899535009|");
    // The phrase has 42 characters with its last space; four copies make 168, cut to 150. The cut
    // falls inside "Sessenta", so the name does not end in a blank.
    const QString longo = QStringLiteral("Um Nome Que Passa Dos Sessenta Caracteres ").repeated(4).left(150);
    confere({
        // Dates as DDMMYYYY.
        {"DECPF event date", QStringLiteral("|S|20250315|2|"), QStringLiteral("|S|15032025|2|"),
         QStringLiteral("line 3 DECPF field 9 DATA_EVENTO: \"15032025\" not a date AAAAMMDD")},
        {"DECPF date of death", QStringLiteral("|S|20250301|1|"), QStringLiteral("|S|01032025|1|"),
         QStringLiteral("DECPF field 12 DATA_OBITO: \"01032025\" not a date")},
        {"DECPJ event date", decpf + QStringLiteral("Rafael Tavares|"),
         QStringLiteral("DECPJ|04252011000110|Comercial Horizonte Ltda|8|52998224725|S|N|S|N|S|S|S|S|31102025|"),
         QStringLiteral("DECPJ field 14 DATA_EVENTO: \"31102025\" not a date")},
        // DECPF names cut at 150.
        {"DECPF name", QStringLiteral("|João Batista de Araújo|"), u'|' + longo + u'|',
         QStringLiteral("DECPF field 3 NOME: \"%1\" 150 characters, more than 60").arg(longo)},
        {"DECPF inventory taker", QStringLiteral("|Rafael Tavares|"), u'|' + longo + u'|',
         QStringLiteral("DECPF field 15 NOME_INVENTARIANTE")},
        // Phone and fax as characters 3 to 10 and 1 to 8 of the cleaned text.
        {"mobile phone (11) 98765-4321", QStringLiteral("|11|32345678|"), QStringLiteral("|11|98765432|"),
         QStringLiteral("RESPO field 5 TELEFONE: \"98765432\" not a phone number")},
        {"phone (011) 3234-5678", QStringLiteral("|11|32345678|"), QStringLiteral("|11|13234567|"),
         QStringLiteral("RESPO field 5 TELEFONE: \"13234567\"")},
        {"mobile fax (11) 98765-4321", QStringLiteral("||987654321|"), QStringLiteral("||11987654|"),
         QStringLiteral("RESPO field 7 FAX: \"11987654\"")},
        // "|", CR and LF inside a value written as they are.
        {"\"|\" in a name", QStringLiteral("|Jose Souza|"), QStringLiteral("|Jose | Souza|"),
         QStringLiteral("line 5 BPFDEC: 7 fields, the layout has 6")},
        {"LF in a name", QStringLiteral("|Jose Souza|"), QStringLiteral("|Jose\nSouza|"),
         QStringLiteral("line 5: a line break without CR")},
        {"CR LF in a name", QStringLiteral("|Maria Responsável|"), QStringLiteral("|Maria\r\nResponsável|"),
         QStringLiteral("line 2: the record does not end with \"|\"")},
        {"CR in an e-mail", QStringLiteral("|maria@talvo.com.br|"), QStringLiteral("|maria@talvo\r.com.br|"),
         QStringLiteral("line 2: a CR inside the record")},
        // Value records in the order the database returns them.
        {"RTIRF before RTPO", QStringLiteral("RTPO|13580||||||||||||9000|\r\nRTIRF|1234||||||||||||3000|"),
         QStringLiteral("RTIRF|1234||||||||||||3000|\r\nRTPO|13580||||||||||||9000|"),
         QStringLiteral("line 8 RTPO: RTPO after RTIRF: one beneficiary's values go RTRT, RTPO, RTIRF")},
        {"RTIRF before RTRT", QStringLiteral("RTRT||200000||||||||||||\r\nRTIRF||3000||||||||||||"),
         QStringLiteral("RTIRF||3000||||||||||||\r\nRTRT||200000||||||||||||"),
         QStringLiteral("line 12 RTRT: RTRT after RTIRF")},
    });
}

TEST(DirfLayoutTest, RefusesRecordsOutOfOrderAndFieldsOfAnotherKind)
{
    // Both constants carry their CR LF, so swapping or deleting them moves whole lines.
    const QString dirf = QStringLiteral("DIRF|2026|2025|N||F4Q51M4|\r\n");
    const QString respo =
        QStringLiteral("RESPO|52998224725|Maria Responsável|11|32345678||987654321|maria@talvo.com.br|\r\n");
    confere({
        {"RESPO first", dirf + respo, respo + dirf, QStringLiteral("line 1 RESPO: RESPO must follow DIRF")},
        {"no RESPO", respo, {}, QStringLiteral("line 2 DECPF: one declarant record, after RESPO")},
        {"two declarant records", QStringLiteral("IDREC|0561|"),
         QStringLiteral("DECPJ|04252011000110|Horizonte|8|52998224725|S|N|S|N|S|S|S|N||\r\nIDREC|0561|"),
         QStringLiteral("line 4 DECPJ: one declarant record, after RESPO")},
        {"beneficiary without IDREC",
         QStringLiteral("IDREC|0561|\r\n"),
         {},
         QStringLiteral("line 4 BPFDEC: BPFDEC without an IDREC before it")},
        {"values without beneficiary",
         QStringLiteral("BPJDEC|11111111000111|Servicos Alfa Ltda|\r\n"),
         {},
         QStringLiteral("line 10 RTRT: RTRT without a beneficiary record before it")},
        {"a record after FIMDIRF", QStringLiteral("FIMDIRF|\r\n"), QStringLiteral("FIMDIRF|\r\nIDREC|5952|\r\n"),
         QStringLiteral("line 14 IDREC: a record after FIMDIRF")},
        {"no FIMDIRF", QStringLiteral("FIMDIRF|\r\n"), {}, QStringLiteral("the file does not end with FIMDIRF")},
        {"no CR LF at the end", QStringLiteral("FIMDIRF|\r\n"), QStringLiteral("FIMDIRF|"),
         QStringLiteral("the last line does not end with CR LF")},
        {"unknown record", QStringLiteral("IDREC|1708|"), QStringLiteral("IDREC1708|"),
         QStringLiteral("line 9: no record type \"IDREC1708\" in the layout")},
        {"CPF without its leading zero", QStringLiteral("BPFDEC|11122233344|"), QStringLiteral("BPFDEC|1122233344|"),
         QStringLiteral("BPFDEC field 2 CPF: \"1122233344\" 10 digits, not 11")},
        {"masked CNPJ", QStringLiteral("|11111111000111|"), QStringLiteral("|11.111.111/0001-11|"),
         QStringLiteral("BPJDEC field 2 CNPJ: \"11.111.111/0001-11\" not digits only")},
        {"value with a comma", QStringLiteral("|13580|"), QStringLiteral("|135,80|"),
         QStringLiteral("RTPO field 2 JANEIRO: \"135,80\" not a value of at most 13 digits")},
        {"value of 14 digits", QStringLiteral("|13580|"), QStringLiteral("|12345678901234|"),
         QStringLiteral("RTPO field 2 JANEIRO")},
        {"no name", QStringLiteral("|Jose Souza|"), QStringLiteral("||"),
         QStringLiteral("BPFDEC field 3 NOME: \"\" empty, and the layout requires it")},
        {"flag neither S nor N", QStringLiteral("BPFDEC|11122233344|Jose Souza||N|N|"),
         QStringLiteral("BPFDEC|11122233344|Jose Souza||N|X|"),
         QStringLiteral("BPFDEC field 6 IDENTIFICACAO_PREVIDENCIA: \"X\" not one of S N")},
        {"a date that is no day", QStringLiteral("|S|20250315|2|"), QStringLiteral("|S|20250231|2|"),
         QStringLiteral("DECPF field 9 DATA_EVENTO: \"20250231\" not a date")},
    });
    // A value record whose identifier the host's tax type configures takes
    // the value shape after the three.
    QByteArray configurado = bom;
    // The replacement repeats the RTIRF line and adds the ISS line, whose amounts are all empty:
    // the beneficiary's values stay in order and an identifier outside the three is accepted.
    configurado.replace("RTIRF|1234||||||||||||3000|\r\n", "RTIRF|1234||||||||||||3000|\r\nISS||||||||||||||\r\n");
    EXPECT_EQ(dirfLayoutFaults(configurado), QStringList{});
    // Empty input gives this one fault and no others, such as the absent FIMDIRF.
    EXPECT_EQ(dirfLayoutFaults({}), QStringList{QStringLiteral("the file is empty")});
}

} // namespace
