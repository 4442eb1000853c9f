/*
 * Answers small questions from forms with one short query each, all on the same database name. A
 * second group fills a scratch table with values under a key: one routine clears the key, one adds
 * a single value of any supported type, and one adds many numbers in batches. Two function-local
 * statics hold state for the whole process: the installed permission check and the name of the
 * current form. Errors reach the caller, except in the logo routine, which turns them into an
 * empty answer.
 */
#include "rotinas.h"

#include <frame/libraryformat.h>

#include <base/error.h>
#include <db/query.h>

#include <algorithm>
#include <vector>

namespace frame {

namespace {
const QString dataBase = QStringLiteral("Data_Base");
}

namespace {

// The static inside the function is built at the first call, so a check can be installed even
// while other globals are still being initialised.
std::function<bool(const QString &, const QString &)> &permissionCheck()
{
    static std::function<bool(const QString &, const QString &)> check;
    return check;
}

} // namespace

void installPermissionCheck(std::function<bool(const QString &acao, const QString &nomeForm)> check)
{
    // There is one check at a time: a new one replaces the last and is not chained to it.
    permissionCheck() = std::move(check);
}

bool TemPermissao(const QString &acao, const QString &nomeForm)
{
    const auto &check = permissionCheck();
    return check ? check(acao, nomeForm) : true;
}

QString NomeDaEmpresa(double codigoEmpresa)
{
    // Codes of 0 or less are answered without touching the database.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query(dataBase);
    query.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from TALVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.param(QStringLiteral("empresa")).setFloat(codigoEmpresa);
    query.open();
    return query.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

std::optional<QImage> LogotipoEmpresa()
{
    try {
        db::Query query(dataBase);
        query.setSql(QStringList{QStringLiteral("SELECT LOGOTIPO FROM TALVO_FIS.EMPRESA"),
                                 QStringLiteral(" WHERE CODIGO_EMPRESA = TALVO.PKG_TALVO.GET_EMPRESA")});
        query.open();
        // The end of the result is tested first, so the field is read only when there is a row.
        if (query.eof() || query.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return std::nullopt;
        QImage logo;
        // The image format is detected from the bytes themselves. Data that cannot be decoded
        // counts as no logo.
        if (!logo.loadFromData(query.fieldByName(QStringLiteral("LOGOTIPO")).asBytes()))
            return std::nullopt;
        return logo;
    } catch (const std::exception &) {
        // To the caller a failed query looks the same as a company without a logo.
        return std::nullopt;
    }
}

talvo::Variant EmpresaAtual()
{
    db::Query query(dataBase);
    query.setSql(QStringLiteral("select TALVO.PKG_TALVO.Get_Empresa EMPRESA from dual"));
    query.open();
    return talvo::Variant(std::int32_t(query.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

QDateTime DataHoraServidor()
{
    db::Query query(dataBase);
    // The quotes keep the alias in mixed case, and the field look-up below uses the same spelling.
    query.setSql(QStringLiteral("select SYSDATE \"Data\" from DUAL"));
    query.open();
    return query.fieldByName(QStringLiteral("Data")).asDateTime();
}

void LimpaClausulaIn(int chave)
{
    // The insert routines only add rows, so a key that is used again must be cleared first or the
    // old values mix with the new.
    db::Query query(dataBase);
    query.setSql(QStringLiteral("DELETE TALVO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.param(QStringLiteral("Chave")).setInteger(chave);
    query.execSql();
}

void InsereClausulaIn(int chave, const talvo::Variant &valor)
{
    using Type = talvo::Variant::Type;
    const talvo::Variant copy = valor;
    QString columnLine;
    QString text;
    // Each case sets the column and the text form together. The column text also closes the
    // parenthesis that the statement opens: an Integer 42 gives "( CHAVE , NUMERO ) VALUES (
    // :CHAVE , :DADOS )" with DADOS bound as "42".
    switch (copy.type()) {
    case Type::SmallInt:
    case Type::Integer:
    case Type::Byte:
        columnLine = QStringLiteral("NUMERO ) ");
        text = QString::number(copy.toInt64());
        break;
    case Type::Single:
    case Type::Double:
    case Type::Currency:
        columnLine = QStringLiteral("NUMERO ) ");
        text = numberText(copy.toDouble());
        break;
    case Type::Date:
        columnLine = QStringLiteral("DATA )");
        text = dateTimeText(copy.toDateTime());
        break;
    case Type::String:
    case Type::UString:
        columnLine = QStringLiteral("CARACTER ) ");
        text = copy.toString();
        break;
    default:
        // Thrown before a query exists, so an unsupported type leaves the table as it was.
        throw talvo::Error(QStringLiteral("Tipo de dado inválido!"));
    }

    db::Query query(dataBase);
    query.setSql(QStringList{QStringLiteral("INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , "), columnLine,
                             QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.param(QStringLiteral("CHAVE")).setInteger(chave);
    // The value is bound as text for every column, so the database converts it to a number or a
    // date. The texts made above must stay in a form it accepts.
    query.param(QStringLiteral("DADOS")).setText(text);
    query.execSql();
}

namespace {

// One multi-row insert into the scratch IN-list: its key bound once, then a
// union of one-row selects, one per number. The statement is built and its
// parameters looked up once, and runs again for every group of its size.
class InsercaoNumeros
{
public:
    // For 3 rows the inner part reads "SELECT :N0 NUMERO FROM DUAL UNION ALL SELECT :N1 FROM DUAL
    // UNION ALL SELECT :N2 FROM DUAL". Only the first branch names the column, as a union takes
    // its names from there. At least one row is needed, or the parentheses would be empty.
    InsercaoNumeros(int chave, qsizetype linhas) : m_query(dataBase)
    {
        QStringList sql{QStringLiteral("INSERT INTO TALVO.CLAUSULA_IN ( CHAVE , NUMERO ) "),
                        QStringLiteral("SELECT :CHAVE , NUMERO FROM (")};
        for (qsizetype i = 0; i < linhas; ++i)
            sql << QStringLiteral("%1SELECT :N%2%3 FROM DUAL")
                       .arg(i == 0 ? QString() : QStringLiteral("UNION ALL "))
                       .arg(i)
                       .arg(i == 0 ? QStringLiteral(" NUMERO") : QString());
        sql << QStringLiteral(") LISTA");
        m_query.setSql(sql);
        // A number typed as the others, whole or not.
        m_query.param(QStringLiteral("CHAVE")).setFloat(chave);
        m_numeros.reserve(std::size_t(linhas));
        // The pointers lead into the query's own parameters, so its SQL must not be set again
        // after this.
        for (qsizetype i = 0; i < linhas; ++i)
            m_numeros.push_back(&m_query.param(QStringLiteral("N%1").arg(i)));
    }

    // Reads exactly as many numbers as the statement has rows, so the caller must pass a pointer
    // to at least that many.
    void executa(const double *numeros)
    {
        for (std::size_t i = 0; i < m_numeros.size(); ++i)
            m_numeros[i]->setFloat(numeros[i]);
        m_query.execSql();
    }

private:
    db::Query m_query;
    std::vector<db::Param *> m_numeros;
};

} // namespace

void InsereClausulaInNumeros(int chave, const QList<double> &numeros)
{
    // Planning a union costs the square of its branches: a thousand take the
    // server longer to plan than a hundred statements of a hundred take to run.
    constexpr qsizetype porComando = 100;
    // Whole division rounds down to full groups: 250 numbers give 200, so two runs of 100 and then
    // a rest of 50. With 100 there is no rest, and an empty list runs nothing.
    const qsizetype completos = numeros.size() / porComando * porComando;
    if (completos > 0) {
        InsercaoNumeros insercao(chave, porComando);
        for (qsizetype inicio = 0; inicio < completos; inicio += porComando)
            insercao.executa(numeros.constData() + inicio);
    }
    // The rest, 1 to 99 numbers, needs a statement of its own size, used once.
    if (completos < numeros.size())
        InsercaoNumeros(chave, numeros.size() - completos).executa(numeros.constData() + completos);
}

int EmpresaMatriz(double codigoEmpresa)
{
    db::Query query(dataBase);
    // One select looks for the code among the branches, the other for the company itself, and
    // rownum keeps a single row. Both use the same parameter name, so it is set once.
    query.setSql(QStringList{
        QStringLiteral(" select codigo_empresa from ( "),
        QStringLiteral("                   select codigo_empresa "),
        QStringLiteral("                     from talvo_fis.filial "),
        QStringLiteral("                    where codigo_empresa_filial = :codigo_empresa "),
        QStringLiteral("      union all "),
        QStringLiteral("                   select codigo_empresa "),
        QStringLiteral("                     from talvo_fis.empresa "),
        QStringLiteral("                    where codigo_empresa = :codigo_empresa "),
        QStringLiteral(" ) where rownum = 1 "),
    });
    query.param(QStringLiteral("codigo_empresa")).setFloat(codigoEmpresa);
    query.open();
    return int(query.fieldByName(QStringLiteral("codigo_empresa")).asInteger());
}

// The reference gives callers write access: assigning to the result changes the name for everyone.
QString &NomeFormAtual()
{
    static QString name;
    return name;
}

} // namespace frame
