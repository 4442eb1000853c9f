#pragma once

#include <report/band.h>

#include <QString>

namespace report {

/// A group of consecutive rows with the same value of its break field. Its
/// header prints before the first row of each group and its footer after the
/// last; a group without header or footer leaves the band empty (height 0).
class Group
{
public:
    explicit Group(QString breakField)
        : m_breakField(std::move(breakField)), m_header(BandKind::GroupHeader), m_footer(BandKind::GroupFooter)
    {}
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    const QString &breakField() const { return m_breakField; }
    Band &header() { return m_header; }
    Band &footer() { return m_footer; }
    const Band &header() const { return m_header; }
    const Band &footer() const { return m_footer; }

private:
    QString m_breakField;
    Band m_header;
    Band m_footer;
};

} // namespace report
