#pragma once

#include "pagemodel.h"
#include "rendercontext.h"
#include "textmeasure.h"

#include <QHash>

#include <map>
#include <vector>

namespace report {

class Band;
class Report;

/// Lays a report's bands out into pages for one generation.
class PageGenerator final : public RenderContext
{
public:
    explicit PageGenerator(const Report &report);

    PageModel run();

    QVariant fieldValue(const QString &field) const override;
    double sumValue(const SumField &sum) const override;
    const TextMeasure &measure() const override { return m_measure; }
    void addItem(PageItem item) override;
    void addSystemValue(PageItem item, const SystemValue &value) override;

private:
    struct Staged
    {
        PageItem item;
        const SystemValue *systemValue = nullptr;
    };

    void checkFields() const;
    int fieldIndex(const QString &field) const;
    std::vector<QVariant> readRow() const;
    void startPage();
    void finishPage();
    void placeBand(const Band &band);
    void commit(std::vector<Staged> &staged, double shift);
    void accumulate();
    void resetSums(const Band &band);
    void fillSystemValues();

    const Report &m_report;
    TextMeasure m_measure;
    PageModel m_model;
    QHash<QString, int> m_fieldIndex;    // upper-case field name to column
    int m_columnCount = 0;
    std::vector<QVariant> m_row;         // the row the bands print
    std::map<const SumField *, double> m_sums;
    std::vector<Staged> m_staged;
    struct Deferred { std::size_t page; std::size_t item; const SystemValue *value; };
    std::vector<Deferred> m_deferred;
    double m_y = 0;           // next free position on the page, millimetres
    double m_bodyTop = 0;     // below the page header
    double m_bodyBottom = 0;  // above the page footer
};

} // namespace report
