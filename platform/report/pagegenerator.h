#pragma once

#include <report/pagemodel.h>
#include <report/rendercontext.h>
#include <report/textmeasure.h>

#include <QHash>

#include <functional>
#include <map>
#include <vector>

namespace report {

class Band;
class Report;

/// Lays a report's bands out into pages for one generation: into a model
/// that keeps every page, or a page at a time to a sink that keeps none.
class PageGenerator final : public RenderContext
{
public:
    /// Takes each page once it is laid out, its texts complete.
    using PageSink = std::function<void(const Page &page)>;

    explicit PageGenerator(const Report &report);

    /// Every page, kept in the model.
    PageModel run(const QDateTime &printedAt);
    /// Hands each page to `sink` as soon as it is laid out and keeps none;
    /// `pageCount` is the page count the pages show. Returns the number of
    /// pages.
    int run(const PageSink &sink, const QDateTime &printedAt, int pageCount);
    /// The number of pages, laid out without the values' texts.
    int countPages();

    QVariant fieldValue(const QString &field) const override;
    double sumValue(const SumField &sum) const override;
    const TextMeasure &measure() const override { return m_measure; }
    void addItem(PageItem item) override;
    void addSystemValue(PageItem item, const SystemValue &value) override;
    bool countingPages() const override { return m_counting; }

private:
    struct Staged {
        PageItem item;
        const SystemValue *systemValue = nullptr;
    };

    void layOut();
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
    PageModel m_model; // every page, or the page being laid out
    const PageSink *m_sink = nullptr;
    int m_pageCount = 0; // what a streamed page shows as the count
    int m_pagesDone = 0;
    bool m_counting = false;
    QHash<QString, int> m_fieldIndex; // upper-case field name to column
    int m_columnCount = 0;
    std::vector<QVariant> m_row; // the row the bands print
    std::map<const SumField *, double> m_sums;
    std::vector<Staged> m_staged;
    struct Deferred {
        std::size_t page;
        std::size_t item;
        const SystemValue *value;
    };
    std::vector<Deferred> m_deferred;
    double m_y = 0;          // next free position on the page, millimetres
    double m_bodyTop = 0;    // below the page header
    double m_bodyBottom = 0; // above the page footer
};

} // namespace report
