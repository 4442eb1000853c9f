/*
 * Turns a report and its data into pages by walking the rows once and placing bands from top to
 * bottom. layOut() drives everything: it places group footers and headers where break values
 * change, then the detail, then adds the row to the sums. Components put their items in m_staged,
 * and commit() moves these to the last page of the model. Texts that need the page number or count
 * wait in m_deferred, filled per page when there is a sink, otherwise after the last page.
 * Counters, sums and the field index are not reset between runs, so one generator serves one run.
 */
#include "pagegenerator.h"

#include <base/error.h>
#include <report/datapipeline.h>
#include <report/report.h>
#include <report/sumfield.h>
#include <report/systemvalue.h>

#include <algorithm>

namespace report {

namespace {
// Slack in millimetres, so rounding does not push out a band that ends exactly at the body's
// bottom.
constexpr double kEpsilon = 1e-6;

// Visits hidden bands too, so their fields are checked and their sums kept like those of visible
// ones.
template <class F>
void forEachBand(const Report &report, F f)
{
    f(report.pageHeader());
    for (const auto &group : report.groups()) {
        f(group->header());
        f(group->footer());
    }
    f(report.detail());
    f(report.summary());
    f(report.pageFooter());
}
} // namespace

// Registers each sum field at zero, since accumulate() only walks the entries of m_sums. The keys
// are addresses, so the report's components must stay alive and in place during the run.
PageGenerator::PageGenerator(const Report &report) : m_report(report)
{
    forEachBand(m_report, [this](const Band &band) {
        for (const auto &component : band.components()) {
            if (auto *sum = dynamic_cast<const SumField *>(component.get()))
                m_sums[sum] = 0.0;
        }
    });
}

void PageGenerator::checkFields() const
{
    forEachBand(m_report, [this](const Band &band) {
        for (const auto &component : band.components()) {
            for (const QString &field : component->fieldNames())
                fieldIndex(field);
        }
    });
    // A break field need not be shown by a component, so the loop over the bands can miss it.
    for (const auto &group : m_report.groups())
        fieldIndex(group->breakField());
}

int PageGenerator::fieldIndex(const QString &field) const
{
    const auto it = m_fieldIndex.constFind(field.toUpper());
    if (it == m_fieldIndex.constEnd())
        throw talvo::Error(QStringLiteral("Campo não encontrado: %1").arg(field));
    return *it;
}

// Copies the row out of the pipeline, because group footers still need the previous row after the
// pipeline has moved on.
std::vector<QVariant> PageGenerator::readRow() const
{
    DataPipeline *pipeline = m_report.pipeline();
    std::vector<QVariant> row;
    row.reserve(std::size_t(m_columnCount));
    for (int i = 0; i < m_columnCount; ++i)
        row.push_back(pipeline->value(i));
    return row;
}

QVariant PageGenerator::fieldValue(const QString &field) const
{
    const int index = fieldIndex(field);
    // m_row is empty when the data has no rows; known fields then read as null, while an unknown
    // name still throws.
    return std::size_t(index) < m_row.size() ? m_row[std::size_t(index)] : QVariant();
}

double PageGenerator::sumValue(const SumField &sum) const
{
    const auto it = m_sums.find(&sum);
    return it == m_sums.end() ? 0.0 : it->second;
}

void PageGenerator::addItem(PageItem item)
{
    m_staged.push_back({std::move(item), nullptr});
}

void PageGenerator::addSystemValue(PageItem item, const SystemValue &value)
{
    m_staged.push_back({std::move(item), &value});
}

PageModel PageGenerator::run(const QDateTime &printedAt)
{
    m_model.printedAt = printedAt;
    layOut();
    fillSystemValues();
    // A member is not moved implicitly on return; without std::move every page would be copied.
    return std::move(m_model);
}

int PageGenerator::run(const PageSink &sink, const QDateTime &printedAt, int pageCount)
{
    m_model.printedAt = printedAt;
    // Only the address is kept, so the sink must outlive layOut().
    m_sink = &sink;
    m_pageCount = pageCount;
    layOut();
    return m_pagesDone;
}

int PageGenerator::countPages()
{
    const PageSink drop = [](const Page &) {};
    // Must be set before the run, as components ask for it while they are placed. The zero count
    // and null date reach only pages that are dropped.
    m_counting = true;
    return run(drop, QDateTime(), 0);
}

void PageGenerator::layOut()
{
    DataPipeline *pipeline = m_report.pipeline();
    if (pipeline) {
        // A query pipeline knows its fields once it is open.
        pipeline->first();
        const QStringList names = pipeline->fieldNames();
        m_columnCount = int(names.size());
        for (int i = 0; i < names.size(); ++i) {
            // Names are matched without case; when two columns share a name, the first one wins.
            if (!m_fieldIndex.contains(names[i].toUpper()))
                m_fieldIndex.insert(names[i].toUpper(), i);
        }
        // An unknown field throws here, before any page has reached the sink.
        checkFields();
        // The first page's header shows the first row's fields.
        if (!pipeline->eof())
            m_row = readRow();
    }
    startPage();
    if (pipeline) {
        const auto &groups = m_report.groups();
        std::vector<int> breakColumns;
        for (const auto &group : groups)
            breakColumns.push_back(fieldIndex(group->breakField()));

        bool firstRow = true;
        for (; !pipeline->eof(); pipeline->next()) {
            std::vector<QVariant> row = readRow();
            // The outermost group whose break value changed; every group
            // inside it breaks too.
            std::size_t level = 0;
            // The first row keeps level 0, so every group header prints and no footer does. Later,
            // with groups 0 and 1, a change in group 1 alone gives level 1: only its footer and
            // header print. With no change level is 2 and both loops are skipped.
            if (!firstRow) {
                level = groups.size();
                for (std::size_t g = 0; g < groups.size(); ++g) {
                    const auto column = std::size_t(breakColumns[g]);
                    if (row[column] != m_row[column]) {
                        level = g;
                        break;
                    }
                }
                // Footers of the groups that end read the group's last row.
                for (std::size_t g = groups.size(); g > level; --g) {
                    placeBand(groups[g - 1]->footer());
                    resetSums(groups[g - 1]->footer());
                }
            }
            // The switch comes between footers and headers: footers read the old row, headers and
            // the detail the new one.
            m_row = std::move(row);
            for (std::size_t g = level; g < groups.size(); ++g)
                placeBand(groups[g]->header());
            placeBand(m_report.detail());
            // Comes after the detail, so if the detail moves to a new page, the footer of the page
            // it leaves does not count this row.
            accumulate();
            firstRow = false;
        }
        // Without rows no group was opened, so no footer is due; the summary still prints.
        if (!firstRow) {
            for (std::size_t g = groups.size(); g > 0; --g) {
                placeBand(groups[g - 1]->footer());
                resetSums(groups[g - 1]->footer());
            }
        }
    }
    placeBand(m_report.summary());
    finishPage();
}

void PageGenerator::startPage()
{
    const PageSetup &setup = m_report.pageSetup();
    Page page;
    page.number = m_pagesDone + 1;
    page.size = setup.paperSize();
    m_model.pages.push_back(std::move(page));

    const Band &footer = m_report.pageFooter();
    // A hidden footer reserves no room. On 297 mm paper with a 6.35 mm margin and a 10 mm footer,
    // the body ends at 280.65.
    m_bodyBottom = setup.paperSize().height() - setup.margins.bottom() - (footer.isVisible() ? footer.height() : 0.0);
    m_y = setup.margins.top();
    const Band &header = m_report.pageHeader();
    if (header.isVisible()) {
        const double height = header.printHeight(*this);
        for (const auto &component : header.components()) {
            if (component->isVisible())
                component->place(*this, QPointF(setup.margins.left(), m_y));
        }
        commit(m_staged, 0);
        m_y += height;
    }
    // Lets placeBand() tell an untouched page, where m_y still equals m_bodyTop, from one that
    // already holds a band.
    m_bodyTop = m_y;
}

void PageGenerator::finishPage()
{
    const PageSetup &setup = m_report.pageSetup();
    const Band &footer = m_report.pageFooter();
    if (footer.isVisible()) {
        const double top = m_model.pages.back().size.height() - setup.margins.bottom() - footer.height();
        for (const auto &component : footer.components()) {
            if (component->isVisible())
                component->place(*this, QPointF(setup.margins.left(), top));
        }
        commit(m_staged, 0);
    }
    // Page totals restart even when the footer is hidden.
    resetSums(footer);
    ++m_pagesDone;
    if (m_sink) {
        // The page goes now, its page numbers filled in.
        Page &page = m_model.pages.back();
        for (const Deferred &d : m_deferred)
            page.items[d.item].text = d.value->text(page.number, m_pageCount, m_model.printedAt);
        m_deferred.clear();
        (*m_sink)(page);
        // Leaves the model empty, so the next page is again at index 0 and memory holds one page
        // at a time.
        m_model.pages.pop_back();
    }
}

void PageGenerator::placeBand(const Band &band)
{
    if (!band.isVisible())
        return;
    const double height = band.printHeight(*this);
    if (height <= 0)
        return;
    // The second test keeps a band taller than the body from leaving an empty page behind: on a
    // fresh page it is placed at once and split below.
    if (m_y + height > m_bodyBottom + kEpsilon && m_y > m_bodyTop + kEpsilon) {
        finishPage();
        startPage();
    }
    const double top = m_y;
    for (const auto &component : band.components()) {
        if (component->isVisible())
            component->place(*this, QPointF(m_report.pageSetup().margins.left(), top));
    }
    // Taken out of m_staged first, because finishPage() and startPage() stage and commit the page
    // footer and header through the same vector.
    std::vector<Staged> staged = std::move(m_staged);
    m_staged.clear();

    // A band taller than the room left on an empty page (a long memo) goes
    // on over the next pages: what does not fit moves to the next page's body.
    double shift = 0;
    double end = top + height;
    for (;;) {
        std::vector<Staged> here, rest;
        double overflowTop = -1;
        for (Staged &s : staged) {
            // An item already at the body's top stays even if it is too tall; otherwise it would
            // move on forever.
            if (s.item.rect.bottom() + shift > m_bodyBottom + kEpsilon &&
                s.item.rect.top() + shift > m_bodyTop + kEpsilon) {
                overflowTop = overflowTop < 0 ? s.item.rect.top() : std::min(overflowTop, s.item.rect.top());
                rest.push_back(std::move(s));
            } else {
                here.push_back(std::move(s));
            }
        }
        commit(here, shift);
        if (rest.empty())
            break;
        finishPage();
        startPage();
        // Items keep their first coordinates, so the shift is worked out anew for each page, not
        // added up. With the body's top at 20 and the highest leftover item at 275, it is -255,
        // and that item lands at 20.
        shift = m_bodyTop - overflowTop;
        staged = std::move(rest);
    }
    m_y = std::max(m_y, end + shift);
}

void PageGenerator::commit(std::vector<Staged> &staged, double shift)
{
    Page &page = m_model.pages.back();
    for (Staged &s : staged) {
        s.item.rect.translate(0, shift);
        s.item.line.translate(0, shift);
        // Indexes are stored rather than pointers, since both vectors may reallocate as they grow.
        // The item's index is the size before it is pushed.
        if (s.systemValue)
            m_deferred.push_back({m_model.pages.size() - 1, page.items.size(), s.systemValue});
        page.items.push_back(std::move(s.item));
    }
    staged.clear();
}

// Every sum takes every row; group, page and report totals differ only in when resetSums() clears
// them. Nulls are skipped, and text that is not a number adds 0.
void PageGenerator::accumulate()
{
    for (auto &[sum, total] : m_sums) {
        const QVariant v = fieldValue(sum->field());
        if (!v.isNull())
            total += v.toDouble();
    }
}

void PageGenerator::resetSums(const Band &band)
{
    for (const auto &component : band.components()) {
        if (auto *sum = dynamic_cast<const SumField *>(component.get()))
            m_sums[sum] = 0.0;
    }
}

// Runs only after layOut(), when the count is final. Just the texts change; the places stay as
// laid out.
void PageGenerator::fillSystemValues()
{
    const int count = m_model.pageCount();
    for (const Deferred &d : m_deferred) {
        Page &page = m_model.pages[d.page];
        page.items[d.item].text = d.value->text(page.number, count, m_model.printedAt);
    }
}

} // namespace report
