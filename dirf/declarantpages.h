#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace ui {
class DBLookupComboBox;
class DateEdit;
class MaskEdit;
class RadioGroup;
} // namespace ui

namespace dirf {

/// The DIRF form's natural-person declarant page (tab `TbS_PessoaFisica`):
/// the particulars of the DECPF record and the rules that enable the event
/// and death fields.
class NaturalPersonPage : public QWidget
{
    Q_OBJECT
public:
    explicit NaturalPersonPage(QWidget *parent = nullptr);

    ui::RadioGroup *RdG_DeclaranteRendimentosPagosResidente;
    ui::RadioGroup *RdG_TitularDeServicos;
    ui::RadioGroup *RdG_ExistePagmento;
    ui::RadioGroup *RdG_SocioOstensivo;
    ui::RadioGroup *RdG_SituacaoEspecial;
    QLabel *Lbl_DataEvento;
    ui::DateEdit *Edt_DataEvento;
    QLabel *Lbl_TipoEvento;
    ui::RadioGroup *RdG_TipoEvento;
    ui::RadioGroup *RdG_DeclarenteFalecido;
    QLabel *Lbl_DataObito;
    ui::DateEdit *Edt_DataObito;
    ui::RadioGroup *RdG_SituacaoEspolio;
    ui::MaskEdit *Edt_CpfInvesntariante;
    QLineEdit *Edt_NomeInvesntariante;

    /// The event's date and type are enabled only with "Sim".
    void RdG_SituacaoEspecialClick();
    /// The date of death is enabled only with "Sim".
    void RdG_DeclarenteFalecidoClick();
};

/// The DIRF form's legal-entity declarant page (tab `TbS_PessoaJuridica`):
/// the particulars of the DECPJ record and the rules that enable the
/// nature-bound questions and the event date.
class LegalEntityPage : public QWidget
{
    Q_OBJECT
public:
    explicit LegalEntityPage(QWidget *parent = nullptr);

    ui::DBLookupComboBox *LkpC_NaturezaDeclarente;
    ui::MaskEdit *Edt_CPF_Responsavel;
    ui::RadioGroup *RdG_Socio_Ostensivo;
    ui::RadioGroup *RdG_Depositario_Credito;
    ui::RadioGroup *RdG_Instituicao_Administradora;
    ui::RadioGroup *RdG_Rendimentos_Residentes;
    ui::RadioGroup *RdG_Plano_Privado_Assistencia;
    QLabel *Lbl_Entidade_Detem_Maioria_Capital;
    ui::RadioGroup *RdG_Entidade_Detem_Maioria_Capital;
    QLabel *Lbl_Fundacao_Publica_Direito;
    ui::RadioGroup *RdG_Fundacao_Publica_Direito;
    ui::RadioGroup *RdG_Situacao_Especial;
    QLabel *Lbl_DataEventoPessoaJuridica;
    ui::DateEdit *Edt_DataEventoPessoaJuridica;

    /// The questions a declarant of nature `codigo` may answer: payments to
    /// exempt entities with 0, 1, 3 or 8, the public foundation with 1, 2
    /// or 8. A disabled group keeps its item.
    void enableForNature(int codigo);
    /// The event date is enabled only with "Sim".
    void RdG_Situacao_EspecialClick();
};

} // namespace dirf
