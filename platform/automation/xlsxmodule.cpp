// The workbook module (libtalvoxlsx.so): libxlsxwriter writing a workbook's
// sheets. The library loads it on first use, so that the host does not load
// libxlsxwriter with the library.

#include "workbookmodule.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace automation {

namespace {

quint32 le32(const QByteArray &data, qsizetype at)
{
    quint32 value = 0;
    for (int k = 3; k >= 0; --k)
        value = (value << 8) | quint8(data.at(at + k));
    return value;
}

quint16 le16(const QByteArray &data, qsizetype at)
{
    return quint16(quint8(data.at(at)) | (quint8(data.at(at + 1)) << 8));
}

// A part's text, inflated: its start and its end, enough to see its root
// element and the last tag.
struct PartEnds {
    QByteArray head;
    QByteArray tail;
};

bool partEnds(const QByteArray &zip, qsizetype dataAt, quint32 size, int method, PartEnds &ends)
{
    if (dataAt < 0 || dataAt + qsizetype(size) > zip.size())
        return false;
    if (method == 0) {
        ends.head = zip.mid(dataAt, std::min<qsizetype>(size, 512));
        ends.tail = zip.mid(dataAt, size).right(256);
        return true;
    }
    if (method != 8)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + dataAt));
    stream.avail_in = size;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const QByteArray out(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (ends.head.size() < 512)
            ends.head.append(out.left(512 - ends.head.size()));
        ends.tail.append(out);
        if (ends.tail.size() > 512)
            ends.tail = ends.tail.right(256);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// Whether a part's text ends with the closing tag of its root element.
bool complete(const PartEnds &ends)
{
    qsizetype at = 0;
    while ((at = ends.head.indexOf('<', at)) >= 0 && at + 1 < ends.head.size() &&
           (ends.head.at(at + 1) == '?' || ends.head.at(at + 1) == '!'))
        ++at;
    if (at < 0)
        return false;
    qsizetype nameEnd = at + 1;
    while (nameEnd < ends.head.size() && !std::strchr(" \t\r\n/>", ends.head.at(nameEnd)))
        ++nameEnd;
    const QByteArray root = ends.head.mid(at + 1, nameEnd - at - 1);
    return !root.isEmpty() && ends.tail.trimmed().endsWith("</" + root + ">");
}

// Why a file of `bytes` bytes cannot be written in `folder` (the system's
// reason), or an empty text when it can.
QString writeFailure(const QByteArray &folder, qint64 bytes)
{
    QByteArray name = folder + "/.talvo-probe-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    unlink(name.constData());
    const QByteArray block(64 * 1024, '\0');
    QString reason;
    for (qint64 written = 0; written < bytes && reason.isEmpty(); written += block.size()) {
        if (::write(fd, block.constData(), std::size_t(block.size())) != block.size())
            reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::close(fd);
    return reason;
}

// Whether every XML part of the written workbook ends with its root's
// closing tag. The library writes its parts through temporary files whose
// write failures it does not see; a part cut short is such a failure, and
// `partSize` is then the size it was cut at.
QString incompletePart(const QString &path, qint64 &partSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const QByteArray zip = file.readAll();
    // The end of the central directory, then each of its entries.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return QStringLiteral("o arquivo gravado não é um arquivo zip completo");
    const int entries = le16(zip, end + 10);
    qsizetype at = le32(zip, end + 16);
    for (int entry = 0; entry < entries; ++entry) {
        if (at + 46 > zip.size() || le32(zip, at) != 0x02014b50)
            return QStringLiteral("o diretório do arquivo zip gravado está incompleto");
        const int method = le16(zip, at + 10);
        const quint32 compressed = le32(zip, at + 20);
        partSize = le32(zip, at + 24);
        const int nameLength = le16(zip, at + 28);
        const int extraLength = le16(zip, at + 30);
        const int commentLength = le16(zip, at + 32);
        const qsizetype local = le32(zip, at + 42);
        const QByteArray name = zip.mid(at + 46, nameLength);
        at += 46 + nameLength + extraLength + commentLength;
        if (!name.endsWith(".xml") && !name.endsWith(".rels"))
            continue;
        if (local + 30 > zip.size() || le32(zip, local) != 0x04034b50)
            return QStringLiteral("a parte %1 não está no arquivo gravado").arg(QString::fromUtf8(name));
        const qsizetype dataAt = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        PartEnds ends;
        if (!partEnds(zip, dataAt, compressed, method, ends) || !complete(ends))
            return QStringLiteral("a parte %1 ficou incompleta").arg(QString::fromUtf8(name));
    }
    return {};
}

// The libxlsxwriter workbook of one write; closed (and freed) on every path.
struct LxwBook {
    lxw_workbook *book;
    ~LxwBook()
    {
        if (book)
            workbook_close(book);
    }
    lxw_error close()
    {
        const lxw_error status = workbook_close(book);
        book = nullptr;
        return status;
    }
};

class Module final : public WorkbookModule
{
public:
    QString write(const std::vector<std::unique_ptr<XlsxSheet>> &sheets, const QByteArray &path) override
    {
        // The library's temporary files go beside the workbook, not to a
        // shared temporary folder that may be smaller.
        QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
        lxw_workbook_options options{};
        options.tmpdir = folder.data();
        LxwBook lxw{workbook_new_opt(path.constData(), &options)};
        if (!lxw.book)
            return QStringLiteral("workbook_new");
        lxw_format *dateFormat = workbook_add_format(lxw.book);
        format_set_num_format(dateFormat, "dd/mm/yyyy");
        lxw_format *dateTimeFormat = workbook_add_format(lxw.book);
        format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");

        for (const auto &sheet : sheets) {
            lxw_worksheet *ws = workbook_add_worksheet(lxw.book, sheet->name().toUtf8().constData());
            if (!ws)
                return QStringLiteral("invalid sheet name %1").arg(sheet->name());
            for (const auto &[column, width] : sheet->columnWidths())
                worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr);
            for (const auto &[at, value] : sheet->cells()) {
                const auto row = lxw_row_t(at.first);
                const auto col = lxw_col_t(at.second);
                lxw_error status = LXW_NO_ERROR;
                if (const auto *number = std::get_if<double>(&value)) {
                    status = worksheet_write_number(ws, row, col, *number, nullptr);
                } else if (const auto *date = std::get_if<DateSerial>(&value)) {
                    const bool whole = date->value == double(qint64(date->value));
                    status = worksheet_write_number(ws, row, col, date->value, whole ? dateFormat : dateTimeFormat);
                } else if (const auto *text = std::get_if<QString>(&value)) {
                    status = worksheet_write_string(ws, row, col, text->toUtf8().constData(), nullptr);
                }
                if (status != LXW_NO_ERROR)
                    return QString::fromUtf8(lxw_strerror(status));
            }
        }
        if (const lxw_error status = lxw.close(); status != LXW_NO_ERROR)
            return QString::fromUtf8(lxw_strerror(status));
        qint64 partSize = 0;
        if (QString part = incompletePart(QFile::decodeName(path), partSize); !part.isEmpty()) {
            // The library kept no reason: a file a little larger than the
            // part was shows it (a full disk, a file size limit).
            if (const QString reason = writeFailure(folder, partSize + 256 * 1024); !reason.isEmpty())
                part += QStringLiteral(" (%1)").arg(reason);
            return part;
        }
        return {};
    }
};

} // namespace

} // namespace automation

extern "C" __attribute__((visibility("default"))) automation::WorkbookModule *talvo_workbook_module()
{
    static automation::Module module;
    return &module;
}
