#pragma once

#include "clickguard.h"
#include "globalform5.h"

#include <QString>

class QObject;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class FormKeyboard;
class ToolButton;
class Translation;
}

/// The base of the library's parameter forms for reports and files: a tool
/// bar with preview, print and exit (export and e-mail hidden), its texts in
/// the host's language, the guard around the descendants' preview and print
/// handlers, and the export of a report's data.
///
/// A descendant overrides B_VisualizaClick and B_ImprimeClick: the buttons
/// run them through the guard (a click while one of them is still running is
/// dropped silently). A handler bound later with setOnClick bypasses it.
class TF_Print_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget *parent = nullptr);
    ~TF_Print_Form5() override;

    ui::ToolButton *B_Visualiza;
    ui::ToolButton *B_Imprime;
    ui::ToolButton *B_Exportar;
    ui::ToolButton *B_Envia;
    ui::ToolButton *B_Sair;
    QWidget *ToolButton1;
    ui::Translation *siLang_F_Print_Form5;

    // For descendants; the base reads none of them.
    db::Query *MainTable = nullptr;
    report::Report *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    /// Nothing; descendants call it first from their own.
    virtual void FormShow();
    /// Nothing; descendants that override it call it first.
    virtual void B_VisualizaClick(QObject *Sender);
    /// Nothing.
    virtual void B_ImprimeClick(QObject *Sender);
    /// Closes the form.
    virtual void B_SairClick();
    /// Closes the form (offered to descendants; bound to no control).
    void ToolButton6Click();
    /// Opens the printer dialog (offered to descendants; bound to no control).
    void B_ConfiguraClick();
    /// Enter moves to the next control, except in multi-line edits; in a
    /// data-aware grid it moves to the next column.
    virtual void FormKeyPress(QChar &Key);

    /// Previews `Report` modally in a TF_Preview created for the call.
    void Preview(QObject *Sender, report::Report &Report);

    ui::FormKeyboard *keyboard() const { return m_keyboard; }
    /// A guarded click is running.
    bool botaoClicado() const { return m_guard.running(); }

protected:
    /// Lets the application handle the events waiting in the queue, then
    /// installs the guards around the buttons' handlers.
    void FormCreate();
    /// The guarded wrappers installed by FormCreate.
    void ExecutaVisualizaFilho(QObject *Sender);
    void ExecutaImprimeFilho(QObject *Sender);

private:
    void createTranslation();

    forms::ClickGuard m_guard{this};
    forms::ClickGuard::Handler EventoVisualizaFilho;
    forms::ClickGuard::Handler EventoImprimeFilho;
    ui::FormKeyboard *m_keyboard;
};
