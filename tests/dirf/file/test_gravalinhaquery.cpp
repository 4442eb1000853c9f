/*
 * Checks the bytes that one database row becomes in an ANSI text file, and how that file replaces
 * an earlier one. The row tests run a literal SELECT, pass the open query to the line writer and
 * compare the file byte for byte, so separators, trimming, code page and CRLF are all pinned. The
 * other tests drive the text file directly, or through a temporary file that is put in place of
 * the target once it is written and closed.
 */
#include "dirftestsupport.h"

#include <support/filesizelimit.h>

#include <dirf/ansitextfile.h>
#include <dirf/gravalinhaquery.h>
#include <dirf/replacementfile.h>

#include <base/error.h>
#include <db/query.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using talvo::test::outputPath;
using talvo::test::readBytes;

namespace {

class GravaLinhaQueryTest : public DirfTest
{
protected:
    // Writes the first row of `sql` with the writer into a fresh file and
    // returns the file's bytes.
    QByteArray grava(const QString &sql, int qtdeCampos, const QString &separador, int tipoSeparador)
    {
        // The query is only opened, with no step to a row: the writer takes the row that open()
        // leaves current.
        db::Query q;
        q.setSql(sql);
        q.open();
        dirf::AnsiTextFile arquivo;
        arquivo.rewrite(m_path);
        dirf::GravaLinhaQuery(q, qtdeCampos, separador, arquivo, tipoSeparador);
        // Closed before reading, so that the comparison sees the finished file.
        arquivo.close();
        return readBytes(m_path);
    }

    const QString m_path = outputPath(QStringLiteral("linha.txt"));
};

// One value with blanks at both ends, one NULL and one plain: enough to tell trimming, empty
// fields and separator placement apart.
const QString tresValores = QStringLiteral("SELECT ' a b ' c1, CAST(NULL AS varchar) c2, 'x' c3");

struct CasoSeparador {
    const char *nome;
    QString sql;
    // A count above zero limits the columns written; the cases with 0 and -1 instead write up to a
    // column holding exactly #FIM#, which is itself left out.
    int qtdeCampos;
    QString separador;
    // In the cases below, 9 puts the separator after each value and trims, 1 also puts one in
    // front, 0 puts it only between values, and 5 ends like 9 but leaves blanks alone.
    int tipo;
    QByteArray esperado;
};

TEST_F(GravaLinhaQueryTest, SeparatorKindsCountsAndTrimming)
{
    // Two cases fix an order of steps. ' #FIM#' is written as #FIM# and does not stop the row, so
    // the marker is compared before trimming. ' e|' becomes ' e ' and then 'e', so separators
    // inside values are blanked before trimming. With a blank separator kind 9 does not trim: ' a
    // b ', an empty value and 'x', each followed by a blank, give three blanks between b and x.
    const std::vector<CasoSeparador> casos = {
        {"kind 9 writes and trims every value", tresValores, 3, QStringLiteral("|"), 9, "a b||x|\r\n"},
        {"kind 9 stops at the count", tresValores, 2, QStringLiteral("|"), 9, "a b||\r\n"},
        {"kind 1 leads with the separator", tresValores, 3, QStringLiteral("|"), 1, "|a b||x|\r\n"},
        {"kind 0 separates without trimming", tresValores, 3, QStringLiteral("|"), 0, " a b ||x\r\n"},
        {"other kinds never trim", tresValores, 3, QStringLiteral("|"), 5, " a b ||x|\r\n"},
        {"a blank separator keeps blanks", tresValores, 3, QStringLiteral(" "), 9, " a b   x \r\n"},
        {"#FIM# mode, kind 0", QStringLiteral("SELECT ' a ' c1, 'b' c2, '#FIM#' c3, 'z' c4"), 0, QStringLiteral(";"), 0,
         " a ;b;\r\n"},
        {"#FIM# must match exactly", QStringLiteral("SELECT 'a' c1, '#fim#' c2, ' #FIM#' c3, '#FIM#' c4, 'z' c5"), -1,
         QStringLiteral("|"), 9, "a|#fim#|#FIM#|\r\n"},
        {"numbers in plain notation", QStringLiteral("SELECT 3 n, CAST(1234.50 AS numeric(15,2)) m, 0.05 p"), 3,
         QStringLiteral("|"), 9, "3|1234.5|0.05|\r\n"},
        {"separator and line breaks inside values become blanks",
         QStringLiteral("SELECT 'a|b' c1, E'c\\r\\nd' c2, ' e|' c3, E'\\n' c4"), 4, QStringLiteral("|"), 9,
         "a b|c  d|e||\r\n"},
    };
    for (const CasoSeparador &caso : casos)
        EXPECT_EQ(grava(caso.sql, caso.qtdeCampos, caso.separador, caso.tipo), caso.esperado) << caso.nome;
}

TEST_F(GravaLinhaQueryTest, WritesTheAnsiCodePageWithQuestionMarksForTheRest)
{
    // a-umlaut and the euro sign exist in Windows-1252; l-stroke and the
    // CJK character do not.
    const QByteArray bytes = grava(QString::fromUtf8("SELECT 'Ação ä€ł中' c1"), 1, QStringLiteral("|"), 9);
    // The euro sign is the single byte 80; each of the two unmappable characters gives one
    // question mark.
    EXPECT_EQ(bytes, QByteArray("A\xE7\xE3o \xE4\x80??|\r\n"));
}

TEST_F(GravaLinhaQueryTest, FimModeWithoutMarkerFailsAfterWritingTheValues)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT 'a' c1, 'b' c2"));
    q.open();
    {
        dirf::AnsiTextFile arquivo;
        arquivo.rewrite(m_path);
        EXPECT_THROW(dirf::GravaLinhaQuery(q, 0, QStringLiteral("|"), arquivo, 9), talvo::Error);
    }
    // No line break follows the values: the error comes when the columns run out, before the line
    // is ended.
    EXPECT_EQ(readBytes(m_path), QByteArray("a|b|"));
}

TEST_F(GravaLinhaQueryTest, AnExistingFileIsReplaced)
{
    {
        dirf::AnsiTextFile arquivo;
        arquivo.rewrite(m_path);
        // Longer than its successor, 26 bytes against 7, so a rewrite that did not truncate would
        // leave a tail behind.
        arquivo.writeLine(QStringLiteral("uma linha bem mais longa"));
    }
    dirf::AnsiTextFile arquivo;
    arquivo.rewrite(m_path);
    arquivo.writeLine(QStringLiteral("curta"));
    arquivo.close();
    EXPECT_EQ(readBytes(m_path), QByteArray("curta\r\n"));
}

TEST_F(GravaLinhaQueryTest, PathsThatCannotBeCreatedRaiseIoError)
{
    dirf::AnsiTextFile arquivo;
    EXPECT_THROW(arquivo.rewrite(outputPath(QStringLiteral("nao/existe/DIRF.txt"))), talvo::IoError);
    // 260 characters exceed the 255-byte limit that common file systems set for one name.
    const QString longo = outputPath(QString(260, u'x'));
    EXPECT_THROW(arquivo.rewrite(longo), talvo::IoError);
    EXPECT_FALSE(QFile::exists(longo));
}

TEST_F(GravaLinhaQueryTest, AFailingWriteRaisesAtThatLineAndKeepsTheLinesBefore)
{
    // Room for nothing of the second line, and for part of it: neither leaves any of it.
    for (const rlim_t bytes : {rlim_t(8), rlim_t(11)}) {
        // The first line takes 8 bytes with its CRLF, so a limit of 8 leaves no room and 11 leaves
        // three bytes, which must not remain as a partial line.
        SCOPED_TRACE(bytes);
        dirf::AnsiTextFile arquivo;
        arquivo.rewrite(m_path);
        {
            talvo::test::FileSizeLimit limite(bytes);
            arquivo.writeLine(QStringLiteral("linha1"));
            EXPECT_THROW(arquivo.writeLine(QStringLiteral("linha2")), talvo::IoError);
        }
        arquivo.close();
        EXPECT_EQ(readBytes(m_path), QByteArray("linha1\r\n"));
    }
}

// What the target is stays: a link stays a link to the file it names, that
// file keeps its permissions; a target that cannot be replaced is refused
// before anything is written.
TEST_F(GravaLinhaQueryTest, AReplacementKeepsWhatTheTargetIs)
{
    QDir pasta(outputPath(QStringLiteral("alvos")));
    // The listing at the end expects exactly two entries, so leftovers of an earlier run must go
    // first.
    pasta.removeRecursively();
    ASSERT_TRUE(pasta.mkpath(QStringLiteral(".")));
    const QString real = pasta.filePath(QStringLiteral("real.txt"));
    const QString link = pasta.filePath(QStringLiteral("link.txt"));
    auto escreve = [](const QString &caminho, const QByteArray &bytes) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // destino is declared first and so destroyed last: when a step throws, the text file is gone
    // before the replacement cleans up.
    auto substitui = [](const QString &alvo) {
        dirf::ReplacementFile destino(alvo);
        dirf::AnsiTextFile arquivo;
        arquivo.rewrite(destino.createTemporary());
        arquivo.writeLine(QStringLiteral("novo"));
        arquivo.close();
        destino.putInPlace();
    };

    escreve(real, "velho\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(real, link));
    substitui(link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), QByteArray("novo\r\n"));
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    if (::geteuid() != 0) { // root writes any file
        // Renaming over a file needs write permission on the folder only, so the refusal must come
        // from checking the target itself.
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0440), 0);
        EXPECT_THROW(substitui(real), talvo::IoError);
        EXPECT_EQ(readBytes(real), QByteArray("novo\r\n"));
        ::chmod(QFile::encodeName(real).constData(), 0640);
    }
    EXPECT_THROW(substitui(pasta.path()), talvo::IoError);
    // Hidden and system entries are listed too, so a forgotten temporary file would show up.
    EXPECT_EQ(pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("link.txt"), QStringLiteral("real.txt")}));
}

} // namespace
