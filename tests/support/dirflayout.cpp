/*
 * Checks the bytes of a DIRF file against a table of record types and gathers a text for each
 * fault instead of stopping at the first. The path runs through dirfLayoutFaults: it cuts the file
 * into lines, finds the record type by the text before the first "|", lets OrderRules judge where
 * the record stands, and then has fieldFault judge each value. The OrderRules object lives for one
 * call, so files do not affect each other. The record tables are built once and only read
 * afterwards. followsDirfLayout turns the list of faults into a GoogleTest result.
 */
#include "dirflayout.h"

#include <QDate>
#include <QFile>
#include <QHash>

#include <vector>

namespace talvo::test {

namespace {

enum class Kind {
    Code,   // one of the fixed codes
    Text,   // alphanumeric: any character but "|", up to the width (0: no limit)
    Digits, // digits only, up to the width, or exactly the width
    Phone,  // 8 digits of a fixed line (2 to 5 first) or 9 of a mobile (9 first)
    Date,   // AAAAMMDD, a real date
    Value,  // at most 13 digits, no separator
};

// How one value is judged. `width` counts for Text and Digits only, `exact` for Digits only and
// `codes` for Code only; the other kinds carry their limits in fieldFault. With `required` false
// an empty value passes, whatever the kind.
struct Field {
    QString name;
    Kind kind;
    bool required;
    int width = 0;
    bool exact = false;
    QStringList codes = {};
};

Field code(const char *name, const QStringList &codes, bool required = true)
{
    return {QString::fromLatin1(name), Kind::Code, required, 0, false, codes};
}
Field simNao(const char *name)
{
    return code(name, {QStringLiteral("S"), QStringLiteral("N")});
}
Field texto(const char *name, int width, bool required = true)
{
    return {QString::fromLatin1(name), Kind::Text, required, width};
}
// Up to `width` digits, so RAMAL with width 6 takes "12" as well as "123456"; documento is the
// variant that demands the full width.
Field digitos(const char *name, int width, bool required = true)
{
    return {QString::fromLatin1(name), Kind::Digits, required, width};
}
// CPF (11) and CNPJ (14): every digit, the leading zeros included.
Field documento(const char *name, int width, bool required = true)
{
    return {QString::fromLatin1(name), Kind::Digits, required, width, true};
}
Field fone(const char *name, bool required)
{
    return {QString::fromLatin1(name), Kind::Phone, required};
}
// Dates are optional in every record here: an empty one passes, a filled one must be real.
Field data(const char *name)
{
    return {QString::fromLatin1(name), Kind::Date, false};
}

// Where a record may stand: the order rules walk these.
enum class Role { Header, Responsible, Declarant, Code, Beneficiary, Value, End };

// The shape and place of one record type. A line carries one value more than `fields` has entries,
// because the identifier comes first.
struct Record {
    Role role;
    std::vector<Field> fields; // after the identifier
    int valueRank = 0;         // the place of a value record within its beneficiary
};

// The thirteen values of a value record: twelve months and DEC_TERCEIRO. All are optional, so a
// month without a value stays empty but keeps its "|", and the line always splits into 14 values
// with the identifier.
std::vector<Field> valores()
{
    std::vector<Field> fields;
    for (const char *mes : {"JANEIRO", "FEVEREIRO", "MARCO", "ABRIL", "MAIO", "JUNHO", "JULHO", "AGOSTO", "SETEMBRO",
                            "OUTUBRO", "NOVEMBRO", "DEZEMBRO", "DEC_TERCEIRO"})
        fields.push_back({QString::fromLatin1(mes), Kind::Value, false});
    return fields;
}

// The record types the generator writes, each field as the layout gives it.
const QHash<QString, Record> &records()
{
    // Never changed after the first call, which lets dirfLayoutFaults hold a pointer to an entry
    // while it works on a line. The order of the fields is the order of the values in the line, so
    // moving an entry changes which value it judges.
    static const QHash<QString, Record> table = {
        {QStringLiteral("DIRF"),
         {Role::Header,
          {{QStringLiteral("ANO_REFERENCIA"), Kind::Digits, true, 4, true},
           {QStringLiteral("ANO_CALENDARIO"), Kind::Digits, true, 4, true},
           simNao("INDICADOR_RETIFICADORA"),
           // The receipt as the user typed it: the record writes it unchanged.
           texto("NUMERO_RECIBO", 0, false),
           texto("IDENTIFICADOR_ESTRUTURA", 7)}}},
        {QStringLiteral("RESPO"),
         {Role::Responsible,
          {documento("CPF", 11),
           texto("NOME", 60),
           {QStringLiteral("DDD"), Kind::Digits, true, 2, true},
           fone("TELEFONE", true),
           digitos("RAMAL", 6, false),
           fone("FAX", false),
           texto("CORREIO_ELETRONICO", 50, false)}}},
        {QStringLiteral("DECPJ"),
         {Role::Declarant,
          {documento("CNPJ", 14), texto("NOME_EMPRESARIAL", 150), digitos("NATUREZA_DECLARANTE", 1),
           documento("CPF_RESPONSAVEL", 11), simNao("SOCIO_OSTENSIVO"), simNao("DEPOSITARIO_CREDITO"),
           simNao("INSTITUICAO_ADMINISTRADORA"), simNao("RENDIMENTOS_RESIDENTES"), simNao("PLANO_PRIVADO_ASSISTENCIA"),
           simNao("ENTIDADE_DETEM_MAIORIA_CAPITAL"), simNao("FUNDACAO_PUBLICA_DIREITO"), simNao("SITUACAO_ESPECIAL"),
           data("DATA_EVENTO")}}},
        {QStringLiteral("DECPF"),
         {Role::Declarant,
          {documento("CPF", 11), texto("NOME", 60), simNao("DECLARANTE_RENDIMENTOS"), simNao("TITULAR_SERVICOS"),
           simNao("PLANO_PRIVADO_ASSISTENCIA"), simNao("SOCIO_OSTENSIVO"), simNao("SITUACAO_ESPECIAL"),
           data("DATA_EVENTO"), code("TIPO_EVENTO", {QStringLiteral("1"), QStringLiteral("2")}, false),
           simNao("DECLARANTE_FALECIDO"), data("DATA_OBITO"),
           code("SITUACAO_ESPOLIO", {QStringLiteral("0"), QStringLiteral("1")}, false),
           documento("CPF_INVENTARIANTE", 11, false), texto("NOME_INVENTARIANTE", 60, false)}}},
        {QStringLiteral("IDREC"), {Role::Code, {{QStringLiteral("CODIGO_RECEITA"), Kind::Digits, true, 4, true}}}},
        {QStringLiteral("BPFDEC"),
         {Role::Beneficiary,
          {documento("CPF", 11), texto("NOME", 60), data("DATA_LAUDO"), simNao("IDENTIFICACAO_ALIMENTANDO"),
           simNao("IDENTIFICACAO_PREVIDENCIA")}}},
        {QStringLiteral("BPJDEC"), {Role::Beneficiary, {documento("CNPJ", 14), texto("NOME", 150)}}},
        // One beneficiary's value records in this order.
        {QStringLiteral("RTRT"), {Role::Value, valores(), 1}},
        {QStringLiteral("RTPO"), {Role::Value, valores(), 2}},
        {QStringLiteral("RTIRF"), {Role::Value, valores(), 3}},
        {QStringLiteral("FIMDIRF"), {Role::End, {}}},
    };
    return table;
}

// A value record whose identifier the host's tax type configures (its
// invoices' identifiers pass through): the value shape, after the three.
const Record &configuredValueRecord()
{
    // Rank 4 puts it behind RTRT, RTPO and RTIRF, and it is the one rank that OrderRules lets
    // repeat within a beneficiary.
    static const Record record{Role::Value, valores(), 4};
    return record;
}

// Compares with ASCII 0 to 9, since QChar::isDigit would also accept the digits of other scripts.
// Empty text counts as digits; fieldFault has dealt with empty values before it asks.
bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// One to six capitals A to Z. It is asked only after the table lookup has failed, and a yes holds
// the line to the shape and rank of configuredValueRecord.
bool looksLikeAnIdentifier(const QString &text)
{
    if (text.isEmpty() || text.size() > 6)
        return false;
    for (const QChar c : text) {
        if (!(c >= u'A' && c <= u'Z'))
            return false;
    }
    return true;
}

// Why `value` does not fit `field`; empty when it does.
QString fieldFault(const Field &field, const QString &value)
{
    // Settles empty values for all kinds at once, so the cases below deal with at least one
    // character.
    if (value.isEmpty())
        return field.required ? QStringLiteral("empty, and the layout requires it") : QString();
    switch (field.kind) {
    case Kind::Code:
        return field.codes.contains(value) ? QString() : QStringLiteral("not one of %1").arg(field.codes.join(u' '));
    case Kind::Text:
        return field.width > 0 && value.size() > field.width
                   ? QStringLiteral("%1 characters, more than %2").arg(value.size()).arg(field.width)
                   : QString();
    case Kind::Digits:
        if (!allDigits(value))
            return QStringLiteral("not digits only");
        // Comes before the upper limit so that an exact field gets the exact wording both ways: a
        // CPF that lost its leading zero reads "10 digits, not 11".
        if (field.exact && value.size() != field.width)
            return QStringLiteral("%1 digits, not %2").arg(value.size()).arg(field.width);
        if (value.size() > field.width)
            return QStringLiteral("%1 digits, more than %2").arg(value.size()).arg(field.width);
        return {};
    case Kind::Phone:
        // The number after the area code, whole: a fixed line's 8 digits begin
        // with 2 to 5, a mobile's 9 with 9; anything else was cut astray.
        if (allDigits(value) && ((value.size() == 8 && value.at(0) >= u'2' && value.at(0) <= u'5') ||
                                 (value.size() == 9 && value.at(0) == u'9')))
            return {};
        return QStringLiteral("not a phone number of 8 digits (2 to 5 first) or 9 (9 first)");
    case Kind::Date: {
        const QDate date = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
        // The parse refuses days that do not exist, such as 20230230; the size and digit tests
        // hold the text itself to eight plain digits. The year limit refuses a date such as
        // 00210315, which parses as the year 21.
        if (value.size() != 8 || !allDigits(value) || !date.isValid() || date.year() < 1900)
            return QStringLiteral("not a date AAAAMMDD");
        return {};
    }
    case Kind::Value:
        // Any separator fails the digit test: "150000" passes, "1500,00" does not.
        return allDigits(value) && value.size() <= 13 ? QString() : QStringLiteral("not a value of at most 13 digits");
    }
    return {};
}

// The order rules: DIRF first, RESPO, one declarant record, IDREC before its
// beneficiaries, value records after their beneficiary in their order,
// FIMDIRF last.
class OrderRules
{
public:
    // Judges the record against the stage the earlier ones left and returns the fault, empty when
    // it fits. The stage moves on even after a fault, so one slip is not repeated down the file: a
    // DECPJ straight after DIRF is faulted for the missing RESPO, but the IDREC behind it passes.
    // Call it once per record, in file order.
    QString next(const QString &identifier, const Record &record)
    {
        const Stage before = m_stage;
        QString fault;
        switch (record.role) {
        case Role::Header:
            if (before != Stage::Start)
                fault = QStringLiteral("DIRF must be the first record, and the only one");
            m_stage = Stage::Header;
            break;
        case Role::Responsible:
            if (before != Stage::Header)
                fault = QStringLiteral("RESPO must follow DIRF, once");
            m_stage = Stage::Responsible;
            break;
        case Role::Declarant:
            if (before != Stage::Responsible)
                fault = QStringLiteral("one declarant record, after RESPO");
            m_stage = Stage::Declarant;
            break;
        case Role::Code:
            // An IDREC may follow the declarant record, another IDREC, or the beneficiaries and
            // values of the previous code.
            if (before < Stage::Declarant || before == Stage::End)
                fault = QStringLiteral("IDREC before the declarant record");
            m_stage = Stage::Code;
            break;
        case Role::Beneficiary:
            // A beneficiary may follow another directly, with or without value records between
            // them.
            if (before < Stage::Code || before == Stage::End)
                fault = QStringLiteral("%1 without an IDREC before it").arg(identifier);
            m_stage = Stage::Beneficiary;
            // Each beneficiary starts its values afresh, so RTRT may come again after the RTIRF of
            // the one before.
            m_lastRank = 0;
            break;
        case Role::Value:
            // Value records leave the stage at Beneficiary, which is why several can follow one
            // another. Ranks may skip but not fall: RTRT (1) then RTIRF (3) passes, and an RTPO
            // (2) after that is a fault. A second RTRT is one too, while rank 4 may repeat.
            if (before != Stage::Beneficiary)
                fault = QStringLiteral("%1 without a beneficiary record before it").arg(identifier);
            else if (record.valueRank < m_lastRank || (record.valueRank == m_lastRank && record.valueRank < 4))
                fault = QStringLiteral("%1 after %2: one beneficiary's values go RTRT, RTPO, RTIRF")
                            .arg(identifier, m_lastIdentifier);
            m_lastRank = record.valueRank;
            m_lastIdentifier = identifier;
            break;
        case Role::End:
            // FIMDIRF may come straight after the declarant record, so a file without any IDREC
            // passes.
            if (before < Stage::Declarant || before == Stage::End)
                fault = QStringLiteral("FIMDIRF before the declarant record");
            m_stage = Stage::End;
            break;
        }
        // Replaces the text of the record's own case, which would mislead here: an IDREC behind
        // FIMDIRF would otherwise be reported as standing before the declarant record.
        if (before == Stage::End)
            fault = QStringLiteral("a record after FIMDIRF");
        return fault;
    }

    bool ended() const { return m_stage == Stage::End; }

private:
    // The order of the names matters: next compares stages with "<", so a new stage must go in at
    // its place in the file.
    enum class Stage { Start, Header, Responsible, Declarant, Code, Beneficiary, End };
    Stage m_stage = Stage::Start;
    // Rank of the current beneficiary's latest value record; 0 while it has none, below every real
    // rank.
    int m_lastRank = 0;
    // Used only in the fault text. It needs no reset with the rank, because no value record can be
    // out of order against rank 0.
    QString m_lastIdentifier;
};

} // namespace

QStringList dirfLayoutFaults(const QByteArray &file)
{
    QStringList faults;
    // Returns alone, or an empty file would be reported twice, for its missing CR LF and its
    // missing FIMDIRF.
    if (file.isEmpty())
        return {QStringLiteral("the file is empty")};
    if (!file.endsWith("\r\n"))
        faults << QStringLiteral("the last line does not end with CR LF");
    QList<QByteArray> lines = file.split('\n');
    // A file that ends in LF leaves an empty piece behind the last break: "A|\r\nB|\r\n" splits
    // into "A|\r", "B|\r" and "". Only that one goes; a blank line elsewhere is still judged and
    // faulted.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    OrderRules order;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines.at(i);
        const QString where = QStringLiteral("line %1").arg(i + 1);
        if (!bytes.endsWith('\r')) {
            faults << where + QStringLiteral(": a line break without CR");
        } else {
            bytes.chop(1);
        }
        // The CR of the line end is already cut off, so one found now stands within the data.
        if (bytes.contains('\r'))
            faults << where + QStringLiteral(": a CR inside the record");
        // Windows-1252 has one byte per character; only ASCII matters here.
        const QString line = QString::fromLatin1(bytes);
        if (!line.endsWith(u'|')) {
            faults << where + QStringLiteral(": the record does not end with \"|\"");
            // Without the closing "|" the values cannot be relied on, so the line is left out of
            // the order check as well. A FIMDIRF cut short this way is therefore also reported as
            // missing at the end.
            continue;
        }
        // The closing "|" goes first, or split would add an empty value after it: "FIMDIRF|"
        // becomes the single value FIMDIRF, which matches no fields plus the identifier. Empty
        // values in between are kept, so positions hold.
        const QStringList values = line.chopped(1).split(u'|');
        const QString identifier = values.first();
        const Record *record = nullptr;
        if (const auto found = records().constFind(identifier); found != records().cend())
            record = &found.value();
        else if (looksLikeAnIdentifier(identifier))
            record = &configuredValueRecord();
        if (!record) {
            faults << where + QStringLiteral(": no record type \"%1\" in the layout").arg(identifier);
            continue;
        }
        // Comes before the count of fields, so a record with a wrong count still moves the order
        // on and the records behind it are judged from the right stage.
        if (const QString fault = order.next(identifier, *record); !fault.isEmpty())
            faults << QStringLiteral("%1 %2: %3").arg(where, identifier, fault);
        const qsizetype expected = qsizetype(record->fields.size()) + 1;
        if (values.size() != expected) {
            faults << QStringLiteral("%1 %2: %3 fields, the layout has %4")
                          .arg(where, identifier)
                          .arg(values.size())
                          .arg(expected);
            // With a value too many or too few, the rest would be held against the wrong fields
            // and yield a row of false faults.
            continue;
        }
        for (size_t f = 0; f < record->fields.size(); ++f) {
            const Field &field = record->fields[f];
            const QString &value = values.at(qsizetype(f) + 1);
            // Fields are numbered from 1 with the identifier as the first, so ANO_REFERENCIA, at
            // index 0, is reported as field 2. Name, value and fault go in with one arg call,
            // which keeps a "%1" within the file's own value from being taken as a placeholder.
            if (const QString fault = fieldFault(field, value); !fault.isEmpty())
                faults << QStringLiteral("%1 %2 field %3 %4: \"%5\" %6")
                              .arg(where, identifier)
                              .arg(f + 2)
                              .arg(field.name, value, fault);
        }
    }
    if (!order.ended())
        faults << QStringLiteral("the file does not end with FIMDIRF");
    return faults;
}

::testing::AssertionResult followsDirfLayout(const QString &path)
{
    // Opened without QIODevice::Text, which would turn CR LF into LF and make every line look
    // faulty.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "cannot read " << path.toStdString();
    const QStringList faults = dirfLayoutFaults(file.readAll());
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path.toStdString() << " breaks the DIRF layout:\n"
                                         << faults.join(u'\n').toStdString();
}

} // namespace talvo::test
