/*
 * Lays out the two declarant pages of the form, one for a natural person and one for a legal
 * entity, and keeps dependent fields enabled only while the answer they hang on allows it. Each
 * constructor creates its controls, names them, and stacks them through a short-lived PageRows
 * that owns the row counter. Yes/no questions start on "Não", so the fields that need a "Sim" are
 * disabled by hand at the end, and click handlers take over from there. The legal entity's
 * nature-bound questions instead wait for a call to enableForNature.
 */
#include "declarantpages.h"

#include <ui/lookupcombo.h>
#include <ui/maskedit.h>
#include <ui/radiogroup.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace dirf {

namespace {

// One label and its control per row; the control's row keeps its natural
// height.
class PageRows
{
public:
    // Creating the layout with the page as its parent installs it on the page, so a page can have
    // only one PageRows and no other layout.
    explicit PageRows(QWidget *page) : m_page(page), m_grid(new QGridLayout(page))
    {
        m_grid->setContentsMargins(8, 6, 8, 6);
        m_grid->setHorizontalSpacing(10);
        m_grid->setVerticalSpacing(3);
        // Column 2 holds no widget. Giving it the stretch lets it take the spare width, so labels
        // and controls stay together on the left.
        m_grid->setColumnStretch(2, 1);
    }
    // The end of the page's constructor triggers this, when m_row is one past the last row used.
    // That empty row takes the spare height: the natural-person page fills rows 0 to 11, so row 12
    // stretches and the twelve above it stay compact.
    ~PageRows() { m_grid->setRowStretch(m_row, 1); }
    // A copy would carry its own m_row over the same layout, so both would place controls in the
    // same rows and each destructor would stretch a row.
    PageRows(const PageRows &) = delete;
    PageRows &operator=(const PageRows &) = delete;

    // Puts the caption and its control in the next free row. The label is returned so that a page
    // can keep it when the field is to be enabled and disabled later; for other fields the result
    // is dropped.
    QLabel *add(const QString &caption, QWidget *control)
    {
        auto *label = new QLabel(caption, m_page);
        // With a buddy set, a shortcut key in the caption would move the focus to the control.
        label->setBuddy(control);
        m_grid->addWidget(label, m_row, 0);
        m_grid->addWidget(control, m_row, 1);
        ++m_row;
        return label;
    }

private:
    QWidget *m_page;
    QGridLayout *m_grid;
    // The next free row, and so also the number of rows added so far.
    int m_row = 0;
};

// Returns the control with its own type, so that creating, naming and assigning fit in one
// expression.
template <typename T>
T *named(T *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

// "Sim" = "S", "Não" = "N", starting on "Não".
ui::RadioGroup *simNao(QWidget *page, const QString &name)
{
    auto *group = named(new ui::RadioGroup(page), name);
    group->setItems({{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}}, 2);
    // Items count from zero, so 1 is "Não". The constructors rely on this start when they disable
    // the dependent fields without asking isSim.
    group->setItemIndex(1);
    return group;
}

// Unlike simNao, this sets no starting item; it passes the item count where simNao passes 2 for
// its two items.
ui::RadioGroup *choices(QWidget *page, const QString &name, const QList<ui::RadioGroup::Item> &items)
{
    auto *group = named(new ui::RadioGroup(page), name);
    group->setItems(items, int(items.size()));
    return group;
}

ui::DateEdit *dateEdit(QWidget *page, const QString &name)
{
    auto *edit = named(new ui::DateEdit(page), name);
    edit->setFixedWidth(90);
    return edit;
}

ui::MaskEdit *cpfEdit(QWidget *page, const QString &name)
{
    auto *edit = named(new ui::MaskEdit(page), name);
    edit->setFixedWidth(120);
    return edit;
}

// Compares with the stored value of the item, not its caption, so the captions can change without
// touching the rules.
bool isSim(const ui::RadioGroup *group)
{
    return group->value() == u"S";
}

// A control and its label are enabled together.
void enableWithLabel(QWidget *control, QLabel *label, bool enabled)
{
    control->setEnabled(enabled);
    label->setEnabled(enabled);
}

} // namespace

NaturalPersonPage::NaturalPersonPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TbS_PessoaFisica"));
    // Must be a local of the constructor: its destructor finishes the layout once the last row is
    // in.
    PageRows rows(this);
    RdG_DeclaranteRendimentosPagosResidente = simNao(this, QStringLiteral("RdG_DeclaranteRendimentosPagosResidente"));
    rows.add(QStringLiteral("Declarante de Rendimentos Pagos a residentes ou Domiliciliados no Exterior"),
             RdG_DeclaranteRendimentosPagosResidente);
    RdG_TitularDeServicos = simNao(this, QStringLiteral("RdG_TitularDeServicos"));
    rows.add(QStringLiteral("Titular de Serviços Notariais e de Registros"), RdG_TitularDeServicos);
    RdG_ExistePagmento = simNao(this, QStringLiteral("RdG_ExistePagmento"));
    rows.add(QStringLiteral("Existe pagamento pelo titular/dependente de Plano privado de assistência à saúde - "
                            "coletivo empresarial"),
             RdG_ExistePagmento);
    RdG_SocioOstensivo = simNao(this, QStringLiteral("RdG_SocioOstensivo"));
    rows.add(QStringLiteral("Sócio ostensivo responsável por sociedade em conta de participação -SCP"),
             RdG_SocioOstensivo);
    RdG_SituacaoEspecial = simNao(this, QStringLiteral("RdG_SituacaoEspecial"));
    rows.add(QStringLiteral("Situação especial da declaração: Encerramento de espólio/saída definitiva do país"),
             RdG_SituacaoEspecial);
    Edt_DataEvento = dateEdit(this, QStringLiteral("Edt_DataEvento"));
    // The label is kept because enableWithLabel has to reach it together with its control.
    Lbl_DataEvento = named(rows.add(QStringLiteral("Data Evento"), Edt_DataEvento), QStringLiteral("Lbl_DataEvento"));
    // The values "1" and "2" are the event types that the declarant's check in
    // declarationchecks.cpp accepts for a special situation, so the two must change together.
    RdG_TipoEvento = choices(this, QStringLiteral("RdG_TipoEvento"),
                             {{QStringLiteral("Encerramento de espólio"), QStringLiteral("1")},
                              {QStringLiteral("Saída definitiva do Brasil"), QStringLiteral("2")}});
    Lbl_TipoEvento = named(rows.add(QStringLiteral("Tipo Evento"), RdG_TipoEvento), QStringLiteral("Lbl_TipoEvento"));
    RdG_DeclarenteFalecido = simNao(this, QStringLiteral("RdG_DeclarenteFalecido"));
    rows.add(QStringLiteral("Declarante Falecido"), RdG_DeclarenteFalecido);
    Edt_DataObito = dateEdit(this, QStringLiteral("Edt_DataObito"));
    Lbl_DataObito = named(rows.add(QStringLiteral("Data Óbito"), Edt_DataObito), QStringLiteral("Lbl_DataObito"));
    // This group and the inventory taker's CPF and name below stay enabled whatever the answer on
    // the declarant's death; that answer governs the date of death alone.
    RdG_SituacaoEspolio = choices(this, QStringLiteral("RdG_SituacaoEspolio"),
                                  {{QStringLiteral("Sem Espólio"), QStringLiteral("0")},
                                   {QStringLiteral("Espólio não encerrado"), QStringLiteral("1")}});
    rows.add(QStringLiteral("Situação do Espólio"), RdG_SituacaoEspolio);
    Edt_CpfInvesntariante = cpfEdit(this, QStringLiteral("Edt_CpfInvesntariante"));
    rows.add(QStringLiteral("CPF Inventariante"), Edt_CpfInvesntariante);
    Edt_NomeInvesntariante = named(new QLineEdit(this), QStringLiteral("Edt_NomeInvesntariante"));
    Edt_NomeInvesntariante->setMinimumWidth(300);
    rows.add(QStringLiteral("Nome Inventariante"), Edt_NomeInvesntariante);

    // Both governing questions start on "Não", so this is the state their click handlers would
    // produce. Setting it here makes the page consistent before the first click.
    enableWithLabel(Edt_DataEvento, Lbl_DataEvento, false);
    enableWithLabel(RdG_TipoEvento, Lbl_TipoEvento, false);
    enableWithLabel(Edt_DataObito, Lbl_DataObito, false);
    RdG_SituacaoEspecial->setOnClick([this] { RdG_SituacaoEspecialClick(); });
    RdG_DeclarenteFalecido->setOnClick([this] { RdG_DeclarenteFalecidoClick(); });
}

void NaturalPersonPage::RdG_SituacaoEspecialClick()
{
    // The answer is read from the group at the time of the call, so the handler can also be called
    // directly after the item has been changed in code. Going back to "Não" disables the fields
    // but does not empty them.
    const bool sim = isSim(RdG_SituacaoEspecial);
    enableWithLabel(Edt_DataEvento, Lbl_DataEvento, sim);
    enableWithLabel(RdG_TipoEvento, Lbl_TipoEvento, sim);
}

void NaturalPersonPage::RdG_DeclarenteFalecidoClick()
{
    enableWithLabel(Edt_DataObito, Lbl_DataObito, isSim(RdG_DeclarenteFalecido));
}

LegalEntityPage::LegalEntityPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TbS_PessoaJuridica"));
    PageRows rows(this);
    LkpC_NaturezaDeclarente = named(new ui::DBLookupComboBox(this), QStringLiteral("LkpC_NaturezaDeclarente"));
    LkpC_NaturezaDeclarente->setFixedWidth(420);
    rows.add(QStringLiteral("Natureza do Declarante"), LkpC_NaturezaDeclarente);
    Edt_CPF_Responsavel = cpfEdit(this, QStringLiteral("Edt_CPF_Responsavel"));
    rows.add(QStringLiteral("CPF Responsável perante CNPJ"), Edt_CPF_Responsavel);
    RdG_Socio_Ostensivo = simNao(this, QStringLiteral("RdG_Socio_Ostensivo"));
    rows.add(QStringLiteral("Sócio ostensivo responsável por sociedade em conta de participação -SCP"),
             RdG_Socio_Ostensivo);
    RdG_Depositario_Credito = simNao(this, QStringLiteral("RdG_Depositario_Credito"));
    rows.add(QStringLiteral("Declarante depositário de crédito decorrente de decisão judicial"),
             RdG_Depositario_Credito);
    RdG_Instituicao_Administradora = simNao(this, QStringLiteral("RdG_Instituicao_Administradora"));
    rows.add(QStringLiteral("Declarante de instituição administradora ou intermediadora de fundo ou clube de "
                            "investimento"),
             RdG_Instituicao_Administradora);
    RdG_Rendimentos_Residentes = simNao(this, QStringLiteral("RdG_Rendimentos_Residentes"));
    rows.add(QStringLiteral("Declarante de Rendimentos Pagos a residentes ou Domiliciliados no Exterior"),
             RdG_Rendimentos_Residentes);
    RdG_Plano_Privado_Assistencia = simNao(this, QStringLiteral("RdG_Plano_Privado_Assistencia"));
    rows.add(QStringLiteral("Existe pagamento pelo titular/dependente de Plano privado de assistência à saúde - "
                            "coletivo empresarial"),
             RdG_Plano_Privado_Assistencia);
    // This question and the next keep their labels because both depend on the nature of the
    // declarant.
    RdG_Entidade_Detem_Maioria_Capital = simNao(this, QStringLiteral("RdG_Entidade_Detem_Maioria_Capital"));
    Lbl_Entidade_Detem_Maioria_Capital =
        named(rows.add(QStringLiteral("Existe pagamento de valores a entidades imunes/isentas"),
                       RdG_Entidade_Detem_Maioria_Capital),
              QStringLiteral("Lbl_Entidade_Detem_Maioria_Capital"));
    RdG_Fundacao_Publica_Direito = simNao(this, QStringLiteral("RdG_Fundacao_Publica_Direito"));
    Lbl_Fundacao_Publica_Direito =
        named(rows.add(QStringLiteral("Fundação pública de direito privado instituída pela União, Estados, "
                                      "Municípios ou Distrito Federal"),
                       RdG_Fundacao_Publica_Direito),
              QStringLiteral("Lbl_Fundacao_Publica_Direito"));
    RdG_Situacao_Especial = simNao(this, QStringLiteral("RdG_Situacao_Especial"));
    rows.add(QStringLiteral("Declaração de situação especial"), RdG_Situacao_Especial);
    Edt_DataEventoPessoaJuridica = dateEdit(this, QStringLiteral("Edt_DataEventoPessoaJuridica"));
    Lbl_DataEventoPessoaJuridica = named(rows.add(QStringLiteral("Data Evento"), Edt_DataEventoPessoaJuridica),
                                         QStringLiteral("Lbl_DataEventoPessoaJuridica"));

    // The two nature-bound questions stay closed until enableForNature is called with a nature
    // that allows them; the event date waits for a "Sim" in RdG_Situacao_Especial.
    enableWithLabel(RdG_Entidade_Detem_Maioria_Capital, Lbl_Entidade_Detem_Maioria_Capital, false);
    enableWithLabel(RdG_Fundacao_Publica_Direito, Lbl_Fundacao_Publica_Direito, false);
    enableWithLabel(Edt_DataEventoPessoaJuridica, Lbl_DataEventoPessoaJuridica, false);
    RdG_Situacao_Especial->setOnClick([this] { RdG_Situacao_EspecialClick(); });
}

// Natures 1 and 8 open both questions, 0 and 3 only the first, 2 only the second, and a nature
// such as 4 neither. The same sets stand in natureRefusal and must be kept in step. Because a
// disabled group keeps its item, a "Sim" given under nature 1 is still there after a change to 4,
// and natureRefusal is what refuses it.
void LegalEntityPage::enableForNature(int codigo)
{
    enableWithLabel(RdG_Entidade_Detem_Maioria_Capital, Lbl_Entidade_Detem_Maioria_Capital,
                    codigo == 0 || codigo == 1 || codigo == 3 || codigo == 8);
    enableWithLabel(RdG_Fundacao_Publica_Direito, Lbl_Fundacao_Publica_Direito,
                    codigo == 1 || codigo == 2 || codigo == 8);
}

void LegalEntityPage::RdG_Situacao_EspecialClick()
{
    // The legal entity has only a date to open here; the event type exists on the natural-person
    // page alone.
    enableWithLabel(Edt_DataEventoPessoaJuridica, Lbl_DataEventoPessoaJuridica, isSim(RdG_Situacao_Especial));
}

} // namespace dirf
