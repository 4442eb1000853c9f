// The replacement of the target file as a user meets it: links, the
// temporary file's moment and name, and the messages of a failure.
#include "goldenfile.h"

#include <support/filesizelimit.h>

#include <dirf/ansitextfile.h>
#include <dirf/replacementfile.h>

#include <base/error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using talvo::test::readBytes;

namespace {

void escreve(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Replaces `alvo` with one line, as the generator does.
void substitui(const QString &alvo)
{
    dirf::ReplacementFile destino(alvo);
    dirf::AnsiTextFile arquivo;
    arquivo.rewrite(destino.createTemporary(),
                    [&destino](const QString &acao, int erro) { return destino.failureMessage(acao, erro); });
    arquivo.writeLine(QStringLiteral("novo"));
    arquivo.close();
    destino.putInPlace();
}

// Where the link `link` points, as it is written.
QString ligacao(const QString &link)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

QStringList conteudo(const QDir &pasta)
{
    return pasta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class ReplacementFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_raiz.isValid());
        // Others may pass: the folder checks run as another user.
        ASSERT_EQ(::chmod(QFile::encodeName(m_raiz.path()).constData(), 0755), 0);
    }

    QString caminho(const QString &nome) const { return m_raiz.filePath(nome); }

    QTemporaryDir m_raiz;
};

// a → b → c, the first link absolute, the second relative: c is replaced,
// the links stay as they were; a chain to a file not yet there creates it.
TEST_F(ReplacementFileTest, AChainOfLinksIsReplacedAtItsEnd)
{
    escreve(caminho(QStringLiteral("c.txt")), "velho\r\n");
    ASSERT_EQ(::symlink("c.txt", QFile::encodeName(caminho(QStringLiteral("b.txt"))).constData()), 0);
    ASSERT_TRUE(QFile::link(caminho(QStringLiteral("b.txt")), caminho(QStringLiteral("a.txt"))));
    substitui(caminho(QStringLiteral("a.txt")));
    EXPECT_EQ(readBytes(caminho(QStringLiteral("c.txt"))), QByteArray("novo\r\n"));
    EXPECT_EQ(ligacao(caminho(QStringLiteral("b.txt"))), QStringLiteral("c.txt"));
    EXPECT_EQ(ligacao(caminho(QStringLiteral("a.txt"))), caminho(QStringLiteral("b.txt")));
    EXPECT_EQ(conteudo(QDir(m_raiz.path())),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}));

    ASSERT_EQ(::symlink("d.txt", QFile::encodeName(caminho(QStringLiteral("e.txt"))).constData()), 0);
    ASSERT_TRUE(QFile::link(caminho(QStringLiteral("e.txt")), caminho(QStringLiteral("f.txt"))));
    substitui(caminho(QStringLiteral("f.txt")));
    EXPECT_EQ(readBytes(caminho(QStringLiteral("d.txt"))), QByteArray("novo\r\n"));
    EXPECT_EQ(ligacao(caminho(QStringLiteral("e.txt"))), QStringLiteral("d.txt"));
}

// Nothing is created by the checks; the temporary file, once created, is
// named after the file it replaces, and goes when the replacement does not
// happen.
TEST_F(ReplacementFileTest, TheTemporaryFileComesWhenAskedForAndIsNamedAfterTheTarget)
{
    const QString alvo = caminho(QStringLiteral("DIRF.txt"));
    escreve(alvo, "velho\r\n");
    {
        dirf::ReplacementFile destino(alvo);
        EXPECT_EQ(conteudo(QDir(m_raiz.path())), QStringList{QStringLiteral("DIRF.txt")});
        const QString temporario = destino.createTemporary();
        EXPECT_EQ(QFileInfo(temporario).path(), m_raiz.path());
        EXPECT_TRUE(QFileInfo(temporario).fileName().startsWith(QStringLiteral("DIRF.txt.~")))
            << temporario.toStdString();
        EXPECT_TRUE(QFile::exists(temporario));
    }
    EXPECT_EQ(conteudo(QDir(m_raiz.path())), QStringList{QStringLiteral("DIRF.txt")});
    EXPECT_EQ(readBytes(alvo), QByteArray("velho\r\n"));
}

// A write that fails for want of room is told with the user's file and the
// folder, never the temporary file; the previous file stays.
TEST_F(ReplacementFileTest, NoRoomForTheNewFileNamesTheFileAndTheFolder)
{
    const QString alvo = caminho(QStringLiteral("DIRF.txt"));
    escreve(alvo, "velho\r\n");
    for (const rlim_t cabem : {rlim_t(0), rlim_t(10)}) {
        SCOPED_TRACE(cabem);
        QString mensagem;
        try {
            dirf::ReplacementFile destino(alvo);
            dirf::AnsiTextFile arquivo;
            talvo::test::FileSizeLimit limite(cabem);
            arquivo.rewrite(destino.createTemporary(),
                            [&destino](const QString &acao, int erro) { return destino.failureMessage(acao, erro); });
            arquivo.writeLine(QStringLiteral("uma linha que não cabe"));
            arquivo.close();
            destino.putInPlace();
        } catch (const talvo::IoError &e) {
            mensagem = e.message();
        }
        EXPECT_TRUE(mensagem.startsWith(
            QStringLiteral("Erro de E/S ao gravar o arquivo \"%1\": não há espaço na pasta \"%2\" para o arquivo "
                           "novo ao lado do anterior: ")
                .arg(alvo, m_raiz.path())))
            << mensagem.toStdString();
        EXPECT_FALSE(mensagem.contains(QStringLiteral(".~")));
        EXPECT_EQ(conteudo(QDir(m_raiz.path())), QStringList{QStringLiteral("DIRF.txt")});
        EXPECT_EQ(readBytes(alvo), QByteArray("velho\r\n"));
    }
}

// Runs `tentativa` as a user who is not root, since root may write in any
// folder: when the tests run as root, in a child process as "nobody".
// Returns the message of the IoError it ended with, "" when it succeeded.
QString comoUsuarioComum(const std::function<void()> &tentativa)
{
    auto executa = [&tentativa]() -> QByteArray {
        try {
            tentativa();
            return {};
        } catch (const talvo::Error &e) {
            return e.message().toUtf8();
        }
    };
    if (::geteuid() != 0)
        return QString::fromUtf8(executa());
    int canal[2];
    if (::pipe(canal) != 0)
        return QStringLiteral("no pipe");
    const pid_t filho = ::fork();
    if (filho == 0) {
        ::close(canal[0]);
        const QByteArray texto = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0
                                     ? executa()
                                     : QByteArray("no other user");
        const ssize_t escritos = ::write(canal[1], texto.constData(), size_t(texto.size()));
        ::_exit(escritos == texto.size() ? 0 : 1);
    }
    ::close(canal[1]);
    QByteArray lido;
    char buffer[512];
    for (ssize_t n; (n = ::read(canal[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        lido.append(buffer, n);
    }
    ::close(canal[0]);
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    return QString::fromUtf8(lido);
}

struct PastaFechada {
    const char *nome;
    mode_t modo;     // of the folder
    bool soComoRoot; // the previous file must belong to another user
};

// A folder the user cannot write, or a sticky one where the previous file is
// another user's: the message names the folder, before anything is written,
// and the previous file stays.
TEST_F(ReplacementFileTest, AFolderThatForbidsTheReplacementIsNamed)
{
    const PastaFechada casos[] = {
        {"folder without write permission", 0555, false},
        {"sticky folder, another user's file", 01777, true},
    };
    for (const PastaFechada &caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.soComoRoot && ::geteuid() != 0)
            continue;
        QDir pasta(caminho(QString::fromLatin1(caso.nome)));
        ASSERT_TRUE(pasta.mkpath(QStringLiteral(".")));
        const QString alvo = pasta.filePath(QStringLiteral("DIRF.txt"));
        escreve(alvo, "velho\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(alvo).constData(), 0666), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(pasta.path()).constData(), caso.modo), 0);
        const QString mensagem = comoUsuarioComum([&alvo] { substitui(alvo); });
        ::chmod(QFile::encodeName(pasta.path()).constData(), 0755);
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Erro de E/S ao criar o arquivo \"%1\": a pasta \"%2\" não "
                                                       "permite criar nem substituir arquivos: ")
                                            .arg(alvo, pasta.path())))
            << mensagem.toStdString();
        EXPECT_EQ(conteudo(pasta), QStringList{QStringLiteral("DIRF.txt")});
        EXPECT_EQ(readBytes(alvo), QByteArray("velho\r\n"));
    }
}

} // namespace
