#include "fuzztargets.h"

#include <boleto/dedadosparajson.h>

#include <base/error.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace talvo::fuzz {

// Every key of the bytes (split at 0x1F) is looked up in every list; each
// key's first byte, as an index, reads an item, which may lie outside the
// list; the entry found is changed through its setters. The lists are built
// and freed for each input, as a load and an unload would.
int columnMap(const std::uint8_t *data, std::size_t size)
{
    boleto::CriarListasDeDadosParaJSON();
    talvo::TStringList *lists[] = {boleto::ListaCamposBoleto, boleto::ListaCamposImpressao, boleto::ListaCamposCedente,
                                   boleto::ListaCamposConta, boleto::ListaCamposConvenio};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &part : bytes.split('\x1f')) {
        const QString key = QString::fromUtf8(part);
        const int index = part.isEmpty() ? -1 : int(static_cast<signed char>(part.at(0)));
        for (talvo::TStringList *list : lists) {
            const int found = list->IndexOf(key);
            if (found >= 0 && list->Strings(found).compare(key, Qt::CaseInsensitive) != 0)
                abort(); // a look-up answered another key
            try {
                if (auto *entry = static_cast<boleto::TDeDadosParaJSON *>(list->Objects(index))) {
                    entry->SetNomeColunaDataSet(key);
                    entry->SetNomeColunaAPI(list->Strings(index));
                    entry->SetTipoDoCampoJSON(boleto::TJSONTipoCampo(std::uint8_t(index) % 7));
                }
            } catch (const talvo::Error &) {
                // an index outside the list
            }
        }
    }
    boleto::LiberarListasDeDadosParaJSON();
    return 0;
}

} // namespace talvo::fuzz
