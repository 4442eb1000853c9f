#include "dirfbatch.h"

#include <rotinas.h>
#include <tf_geraarquivodirf.h>

#include <base/error.h>
#include <ui/messageservice.h>

#include <QMetaProperty>

#include <cmath>
#include <cstdio>

namespace library {

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Prints each message the run shows and answers it with its first button.
class PrintedMessages : public ui::ScriptedMessages
{
public:
    ui::MessageButton show(ui::MessageKind kind, const QString &text, const QString &caption,
                           ui::MessageButtons buttons) override
    {
        printError(caption + QStringLiteral(": ") + text);
        return ScriptedMessages::show(kind, text, caption, buttons);
    }
};

// The generator's number properties hold years and codes: whole numbers only,
// and a year of at most four digits, since the header record keeps four
// characters of it.
bool wholeNumberFits(const QMetaProperty &property, double number)
{
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) >= 1e15)
        return false;
    const QByteArray name(property.name());
    if (name == "Ano_base" || name == "AnoReferencia")
        return number >= 1 && number <= 9999;
    return true;
}

QVariant parseValue(const QMetaProperty &property, const QString &text)
{
    bool ok = true;
    QVariant value;
    switch (property.metaType().id()) {
    case QMetaType::Double: {
        const double number = text.toDouble(&ok);
        ok = ok && wholeNumberFits(property, number);
        value = number;
        break;
    }
    case QMetaType::Int:
        value = text.toInt(&ok);
        break;
    case QMetaType::QDateTime: {
        QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        ok = date.isValid() || text.isEmpty();
        value = text.isEmpty() ? QDateTime() : date.startOfDay();
        break;
    }
    default:
        value = text;
    }
    if (!ok)
        throw talvo::Error(QStringLiteral("invalid value for %1: %2").arg(QString::fromLatin1(property.name()), text));
    return value;
}

void assign(TF_GeraArquivoDirf &generator, const QString &assignment)
{
    const qsizetype eq = assignment.indexOf(u'=');
    if (eq < 0)
        throw talvo::Error(QStringLiteral("missing \"=\" in the assignment (Name=value): ") + assignment);
    const QString name = assignment.left(eq);
    const QMetaObject *meta = generator.metaObject();
    const int index = eq > 0 ? meta->indexOfProperty(name.toLatin1().constData()) : -1;
    // Only the generator's own published properties, never those of its base classes.
    if (index < TF_GeraArquivoDirf::staticMetaObject.propertyOffset())
        throw talvo::Error(QStringLiteral("unknown generator property: ") + assignment);
    const QMetaProperty property = meta->property(index);
    property.write(&generator, parseValue(property, assignment.mid(eq + 1)));
}

} // namespace

BatchResult GeraArquivoDirfBatch(const QStringList &assignments, const QList<double> &companies)
{
    PrintedMessages messages;
    try {
        TF_GeraArquivoDirf generator;
        for (const QString &assignment : assignments)
            assign(generator, assignment);
        LimpaClausulaIn(2);
        for (double company : companies)
            InsereClausulaIn(2, talvo::Variant(company));
        generator.Pr_GerarArquivo();
        return BatchResult::Generated;
    } catch (const talvo::SilentAbort &) {
        return BatchResult::CheckFailed;
    } catch (const talvo::Error &error) {
        printError(error.message());
        if (!error.details().isEmpty())
            printError(error.details());
    } catch (const std::exception &error) {
        printError(QString::fromLocal8Bit(error.what()));
    }
    return BatchResult::Error;
}

} // namespace library
