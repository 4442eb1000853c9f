/*
 * Collects a format and a path, then has the hidden F_Print_Form5 write the export. The
 * constructor creates that writer and the destructor releases it, both through a global pointer,
 * so two dialogs alive together would share the variable. Before saving, Q_Registro must be set
 * for Excel and ppRelatorio for PDF, since B_LocalizaClick dereferences the one it needs.
 */
#include "relatorioexportar.h"

#include <forms/printform5.h>

#include <ui/application.h>
#include <ui/messageservice.h>
#include <ui/pictures.h>
#include <ui/savedialog.h>
#include <ui/toolbutton.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace forms {

// A QPointer turns null when its object is destroyed, which FormDestroy relies on.
QPointer<TF_RelatorioExportar> F_RelatorioExportar;
QPointer<TF_Print_Form5> F_Print_Form5;

TF_RelatorioExportar::TF_RelatorioExportar(QWidget *parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    // The 168 is the height left for the fields below the tool bar: with a bar 40 pixels high the
    // dialog opens at 489 by 208.
    resize(489, 168 + Panel_ToolBar->height());

    // The inherited button is relabelled instead of adding a new one, so saving is the
    // B_LocalizaClick override.
    B_Localiza->setCaption(QStringLiteral("&Salvar"));
    B_Localiza->setHint(QStringLiteral("Salvar"));
    B_Localiza->setPicture(ui::standardPicture(style(), QStyle::SP_DialogSaveButton));
    b_detalhe->hide();
    b_imprime->hide();

    auto *fields = new QFormLayout;
    fields->setContentsMargins(12, 12, 12, 12);
    fields->setHorizontalSpacing(8);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order matters: B_LocalizaClick takes index 0 as Excel and anything else as PDF.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    fields->addRow(QStringLiteral("Formato"), cxComboFormaExportar);

    auto *pathRow = new QHBoxLayout;
    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    b_arquivo = new QToolButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setIcon(ui::standardPicture(style(), QStyle::SP_DirOpenIcon));
    // Clicking or tabbing never gives this button the focus, so the keyboard stays with the
    // fields.
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    connect(b_arquivo, &QToolButton::clicked, this, ui::guarded([this] { b_arquivoClick(); }));
    pathRow->addWidget(caminho);
    pathRow->addWidget(b_arquivo);
    fields->addRow(QStringLiteral("Caminho"), pathRow);
    clientLayout()->addLayout(fields);
    clientLayout()->addStretch();

    SaveDialog1 = new ui::SaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setDefaultExt(QStringLiteral("xlsx"));

    FormCreate();
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    FormDestroy();
}

void TF_RelatorioExportar::FormCreate()
{
    // Named explicitly because this class's non-virtual FormCreate hides it. The base constructor
    // has already run it once, so waiting events are processed a second time here.
    TF_Single_Form5::FormCreate();
    F_Print_Form5 = new TF_Print_Form5;
    ui::Application::instance().createForm(F_Print_Form5);
}

void TF_RelatorioExportar::FormDestroy()
{
    // The writer may already have been destroyed elsewhere; the pointer is then null and there is
    // nothing to release.
    if (F_Print_Form5)
        ui::Application::instance().release(F_Print_Form5);
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::FormShow()
{
    TF_Consult_Form5::FormShow();
    // Each showing starts again at Excel; this handler does not touch the path.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick()
{
    // When the save dialog does not return true, the path already in the field is kept.
    if (SaveDialog1->Execute())
        caminho->setText(SaveDialog1->fileName());
}

void TF_RelatorioExportar::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        ui::showMessage(ui::MessageKind::Information,
                        QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    // Excel receives the path exactly as entered, while PDF gets the extension appended: "vendas"
    // is written as "vendas.pdf".
    if (cxComboFormaExportar->currentIndex() == 0)
        F_Print_Form5->exportar_excel2(*Q_Registro, caminho->text());
    else
        F_Print_Form5->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
}

} // namespace forms
