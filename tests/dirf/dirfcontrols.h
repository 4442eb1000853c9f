/*
 * Looks up the DIRF form's widgets and queries by object name and offers them to tests as typed
 * pointers. A test calls controls() with a form that is already built; constructing DirfControls
 * runs the lookups at once. The form must outlive the result, which holds plain pointers and owns
 * nothing.
 */
#pragma once

// The DIRF form's controls as its tests reach them: found by their object
// names, since the form keeps them to itself.

#include <dirf/correctiontab.h>
#include <dirf/declarantpages.h>
#include <forms/numedit.h>

#include <db/query.h>
#include <ui/lookupcombo.h>
#include <ui/radiogroup.h>
#include <ui/savedialog.h>
#include <ui/toolbutton.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace talvo::test {

class DirfControls
{
public:
    explicit DirfControls(const QObject *form) : m_form(form) {}

    template <class T>
    T *find(const char *name) const
    {
        // findChild searches the whole tree under the form and matches both type and name, so a
        // control renamed or changed to another class comes back null. EXPECT_NE records that with
        // the name and lets the other lookups go on; the null pointer still reaches the test.
        T *control = m_form->findChild<T *>(QLatin1StringView(name));
        EXPECT_NE(control, nullptr) << "no control " << name;
        return control;
    }

private:
    // Declared before the controls: members are initialized in declaration order, and the
    // initializers below call find(), which reads m_form.
    const QObject *m_form;

public:
// #Name turns the member's name into the object name searched for, so the two must match exactly.
#define TALVO_DIRF_CONTROL(Type, Name) Type *const Name = find<Type>(#Name)
    TALVO_DIRF_CONTROL(ui::ToolButton, B_Localiza);
    TALVO_DIRF_CONTROL(ui::ToolButton, SpeedButton1);
    TALVO_DIRF_CONTROL(QFrame, Panel3);
    TALVO_DIRF_CONTROL(ui::DBLookupComboBox, DBLkCEmpresa);
    TALVO_DIRF_CONTROL(QPlainTextEdit, MemoFilial);
    TALVO_DIRF_CONTROL(ui::ToolButton, SpdB_Filial);
    TALVO_DIRF_CONTROL(QSpinBox, SpnEdt_Ano_Calendario);
    TALVO_DIRF_CONTROL(QSpinBox, SpEdt_AnoReferencia);
    TALVO_DIRF_CONTROL(forms::TNumEdit, Edt_TipoImposto);
    TALVO_DIRF_CONTROL(ui::ToolButton, SpdB_TipoImposto);
    TALVO_DIRF_CONTROL(QLabel, Lbl_DescricaoTipoImposto);
    TALVO_DIRF_CONTROL(forms::TNumEdit, Edt_Responsavel);
    TALVO_DIRF_CONTROL(ui::ToolButton, SpdB_Responsavel);
    TALVO_DIRF_CONTROL(QLabel, Lbl_Responsavel);
    TALVO_DIRF_CONTROL(forms::TNumEdit, Edt_Fornecedor);
    TALVO_DIRF_CONTROL(ui::ToolButton, SpdB_Fornecedor);
    TALVO_DIRF_CONTROL(QLabel, Lbl_Fornecedor);
    TALVO_DIRF_CONTROL(ui::RadioGroup, RdG_FinalidadeArquivo);
    TALVO_DIRF_CONTROL(QLineEdit, Edt_Recibo);
    TALVO_DIRF_CONTROL(QLineEdit, Edt_SalvarEm);
    TALVO_DIRF_CONTROL(ui::ToolButton, SpeedButton2);
    TALVO_DIRF_CONTROL(QTabWidget, PgC_IdentificadorPessoa);
    TALVO_DIRF_CONTROL(dirf::NaturalPersonPage, TbS_PessoaFisica);
    TALVO_DIRF_CONTROL(dirf::LegalEntityPage, TbS_PessoaJuridica);
    TALVO_DIRF_CONTROL(dirf::CorrectionTab, TbS_ImpostoSemRetencao);
    TALVO_DIRF_CONTROL(db::Query, Q_Empresa);
    TALVO_DIRF_CONTROL(db::Query, Qr_NaturezaDeclarente);
    TALVO_DIRF_CONTROL(db::Query, Qr_Tipo_Retencao_Irrf);
    TALVO_DIRF_CONTROL(db::Query, Q_ConferenciaNotaEntrada);
    TALVO_DIRF_CONTROL(ui::SaveDialog, SaveDialog1);
#undef TALVO_DIRF_CONTROL
};

inline DirfControls controls(const QObject *form)
{
    return DirfControls(form);
}

} // namespace talvo::test
