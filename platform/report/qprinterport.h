#pragma once

#include <report/printingmodule.h>

#include <QPrinter>

#include <memory>

namespace report {

/// A QPrinter as the engine drives it: one of the caller's, or one of its
/// own. Header-only: the print module and the engine's printToPrinter(QPrinter
/// &) each build it where Qt's print support is linked.
class QPrinterPort final : public PrinterPort
{
public:
    explicit QPrinterPort(QPrinter &printer) : m_printer(printer) {}
    explicit QPrinterPort(QPrinter::PrinterMode mode) : m_owned(std::make_unique<QPrinter>(mode)), m_printer(*m_owned)
    {}

    QPrinter &printer() override { return m_printer; }
    void setUp(const QPageLayout &layout) override
    {
        m_printer.setPageLayout(layout);
        m_printer.setFullPage(true);
        m_printer.setFromTo(0, 0);
    }
    int fromPage() const override { return m_printer.fromPage(); }
    int toPage() const override { return m_printer.toPage(); }
    QPaintDevice &device() override { return m_printer; }
    int resolution() const override { return m_printer.resolution(); }
    bool newPage() override { return m_printer.newPage(); }
    QString outputFileName() const override { return m_printer.outputFileName(); }
    QPageLayout pageLayout() const override { return m_printer.pageLayout(); }

private:
    std::unique_ptr<QPrinter> m_owned;
    QPrinter &m_printer;
};

} // namespace report
