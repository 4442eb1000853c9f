// The DIRF form's generation ("&Gerar Arquivo"), correction tab and checking
// report ("&Visualiza", "&Imprime").

#include "tf_dirf.h"

#include "conferencianotaentrada.h"
#include "correcaoretencao.h"
#include "declarantpages.h"
#include "rconferenciadirf.h"
#include "tf_geraarquivodirf.h"

#include <formatsettings.h>
#include <preview.h>
#include <rotinas.h>

#include <base/error.h>
#include <base/finally.h>
#include <db/query.h>
#include <numedit.h>
#include <report/checkbox.h>
#include <report/displayformat.h>
#include <report/label.h>
#include <report/querypipeline.h>
#include <report/report.h>
#include <ui/application.h>
#include <ui/datasource.h>
#include <ui/lookupcombo.h>
#include <ui/maskedit.h>
#include <ui/messageservice.h>
#include <ui/radiogroup.h>
#include <ui/samekey.h>
#include <ui/tablegrid.h>
#include <ui/toolbutton.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace {

const QString cpfVazio = QStringLiteral("___.___.___-__");
const QString dataVazia = QStringLiteral("/  /");
const QString atencao = QStringLiteral("Atenção");

// Shows the check's message, puts the focus on `control` (when it can take
// it, or always) and abandons the click.
[[noreturn]] void para(const QString &mensagem, QWidget *control, bool soQuandoPodeFocar = false,
                       ui::MessageKind tipo = ui::MessageKind::Warning)
{
    ui::showMessage(tipo, mensagem);
    if (control && (!soQuandoPodeFocar || (control->isVisible() && control->isEnabled())))
        control->setFocus(Qt::OtherFocusReason);
    throw talvo::SilentAbort();
}

bool sim(const ui::RadioGroup *group)
{
    return group->value().trimmed() == u"S";
}

QDateTime dataDe(const ui::DateEdit *edit)
{
    const QDate date = edit->date();
    return date.isValid() ? date.startOfDay() : QDateTime();
}

// "01/01/2025" as the library reads a date; a text that is no date is a
// conversion error.
QDateTime converteData(const QString &texto)
{
    const QDateTime data = StrToDateTime(texto);
    if (!data.isValid())
        throw talvo::Error(QStringLiteral("'%1' is not a valid date and time").arg(texto));
    return data;
}

// Releases the form once the current event has been handled, when the
// returned guard goes (also on failure).
auto liberacao(QWidget *form)
{
    return talvo::finally([form = QPointer<QWidget>(form)] {
        if (form)
            ui::Application::instance().release(form);
    });
}

} // namespace

// ---- Parts the form gets from here --------------------------------------------

void TF_DIRF::setUpGenerationParts()
{
    Qr_ImpostoSemRetencao->setSql(correcao::impostoSemRetencaoSql());
    Q_ConferenciaNotaEntrada->setSql(conferencianota::sql());

    // The correction tab's grid: only "Retenção" can be changed, by choosing
    // a retention code; the choice is posted at once.
    auto *linhas = new ui::DataSource(this);
    linhas->setObjectName(QStringLiteral("DS_ImpostoSemRetencao"));
    linhas->setQuery(Qr_ImpostoSemRetencao);
    Grid_RetidoFonte = new ui::TableGrid(TbS_ImpostoSemRetencao);
    Grid_RetidoFonte->setObjectName(QStringLiteral("Grid_RetidoFonte"));
    View_ImpostoSemRetencao = Grid_RetidoFonte->view();
    View_ImpostoSemRetencao->setObjectName(QStringLiteral("View_ImpostoSemRetencao"));
    Grid_RetidoFonte->setColumns({
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 60},
        {QStringLiteral("Nº Nota"), QStringLiteral("NOTA_ENTRADA"), 70},
        {QStringLiteral("Data"), QStringLiteral("DATABASE_RETENCAO"), 80},
        {QStringLiteral("Fornecedor"), QStringLiteral("CODIGO_FORNECEDOR"), 75},
        {QStringLiteral("CPF/CNPJ"), QStringLiteral("CGC"), 130},
        {QStringLiteral("Razão Social"), QStringLiteral("RAZAO_SOCIAL"), 0},
        {QStringLiteral("Imposto"), QStringLiteral("DESCRICAO_IMPOSTO"), 140},
        {QStringLiteral("Retenção"), QStringLiteral("CODIGO_RETENCAO"), 70},
        {QStringLiteral("Base Cálculo"), QStringLiteral("BASE_CALCULO"), 95},
        {QStringLiteral("Valor Imposto"), QStringLiteral("IMPOSTO_CREDITADO"), 95},
        {QString(), QStringLiteral("CODIGO_TIPO_IMPOSTO"), 0},
    });
    View_ImpostoSemRetencao->setColumnHidden(10, true);
    // No code, date, document or tax cut: the company names take what is left.
    Grid_RetidoFonte->setColumnsFitContents(true);
    // Each retention type with its description: two types may share a code
    // (1708 on the book date and on payment), and the one chosen is stored.
    const auto tiposRetencao = [this] {
        std::vector<ui::TableGridChoice> tipos;
        if (Qr_Tipo_Retencao_Irrf->isActive()) {
            for (Qr_Tipo_Retencao_Irrf->first(); !Qr_Tipo_Retencao_Irrf->eof(); Qr_Tipo_Retencao_Irrf->next())
                tipos.push_back({{Qr_Tipo_Retencao_Irrf->fieldByName(QStringLiteral("CODIGO_RETENCAO")).asString(),
                                  Qr_Tipo_Retencao_Irrf->fieldByName(QStringLiteral("DESCRICAO")).asString()},
                                 Qr_Tipo_Retencao_Irrf->fieldByName(QStringLiteral("ID_TIPO_RETENCAO_IRRF")).value()});
            Qr_Tipo_Retencao_Irrf->first();
        }
        return tipos;
    };
    Grid_RetidoFonte->setLookupColumn(QStringLiteral("CODIGO_RETENCAO"), QStringLiteral("ID_TIPO_RETENCAO_IRRF"),
                                      tiposRetencao, QColor(255, 255, 202),
                                      {QStringLiteral("Código"), QStringLiteral("Descrição")});
    Grid_RetidoFonte->setOnEdited([linhas, tiposRetencao](int row, const QString &, const QVariant &id) {
        for (const ui::TableGridChoice &tipo : tiposRetencao()) {
            if (ui::sameKey(tipo.key, id))
                correcao::gravaRetencao(*linhas, row, {tipo.key, tipo.texts.front().toDouble()});
        }
    });
    for (const QString &campo : {QStringLiteral("BASE_CALCULO"), QStringLiteral("IMPOSTO_CREDITADO")}) {
        Grid_RetidoFonte->setColumnFormatter(campo, [](const QVariant &valor) {
            return valor.isNull() ? QString() : report::formatFloat(QStringLiteral("#,0.00"), valor.toDouble());
        });
        Grid_RetidoFonte->addFooterSum(campo, [](double soma) {
            return report::formatFloat(QStringLiteral(" ,0.00;- ,0.00"), soma);
        });
    }
    Grid_RetidoFonte->setDataSource(linhas);
    auto *layout = new QVBoxLayout(TbS_ImpostoSemRetencao);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Grid_RetidoFonte);

    ppReportConferenciaNotaEntrada = std::make_unique<report::Report>();
    conferencianota::layOut(*ppReportConferenciaNotaEntrada);
    ppDBConferenciaNotaEntrada = std::make_unique<report::QueryPipeline>(*Q_ConferenciaNotaEntrada);
    ppReportConferenciaNotaEntrada->setPipeline(ppDBConferenciaNotaEntrada.get());
}

// ---- Correction tab -------------------------------------------------------------

void TF_DIRF::B_LocalizaClick()
{
    const ui::HourglassCursor hourglass;
    CarregaClausulaInEmpresas();
    correcao::reabre(*Qr_ImpostoSemRetencao, SpnEdt_Ano_Calendario->value(), Edt_Fornecedor->value(),
                     Edt_TipoImposto->value());
}

void TF_DIRF::PgC_IdentificadorPessoaChange()
{
    if (PgC_IdentificadorPessoa->currentWidget() == TbS_ImpostoSemRetencao)
        B_LocalizaClick();
}

// ---- "&Gerar Arquivo" -----------------------------------------------------------

void TF_DIRF::SpeedButton1Click()
{
    V_LeiauteDirf.clear();
    if (chosenCompany() == 0)
        para(QStringLiteral("Atenção! A Empresa Contribuinte deve ser informada!"), DBLkCEmpresa);
    if (SpnEdt_Ano_Calendario->value() < 0)
        para(QStringLiteral("Atenção! O Ano Calendário deve ser informado!"), SpnEdt_Ano_Calendario);
    if (SpEdt_AnoReferencia->value() < 0)
        para(QStringLiteral("Atenção! O Ano Referência deve ser informado!"), SpEdt_AnoReferencia);
    if (Edt_Responsavel->value() == 0)
        para(QStringLiteral("Atenção! O Responsável deve ser informado!"), Edt_Responsavel);
    if (RdG_FinalidadeArquivo->value().trimmed() == u"S" && Edt_Recibo->text().trimmed().isEmpty())
        para(QStringLiteral("Atenção! O Número do Recibo deve ser informado!"), Edt_Recibo);
    if (Edt_SalvarEm->text().trimmed().isEmpty())
        para(QStringLiteral("Atenção! Especifique o arquivo antes de continuar."), Edt_SalvarEm);

    // From here on the database works; messages and the preview show the
    // normal cursor.
    const ui::HourglassCursor hourglass;

    // Withheld taxes of the year still without a retention code.
    B_LocalizaClick();
    if (correcao::qtdeSemRetencao(*Qr_ImpostoSemRetencao) > 0)
        para(QStringLiteral("Atenção! Existem Notas Com Tipo de Retenção nulos para o período selecionado! "
                            "Por favor, faça a correção na aba \"Relação de Impostos Retidos na Fonte\" para continuar!"),
             nullptr);

    // Entry invoices without their income-tax retention type.
    Q_ConferenciaNotaEntrada->close();
    Q_ConferenciaNotaEntrada->param(QStringLiteral("ANO_BASE")).setInteger(SpnEdt_Ano_Calendario->value());
    Q_ConferenciaNotaEntrada->param(QStringLiteral("CODIGO_EMPRESA")).setInteger(chosenCompany());
    Q_ConferenciaNotaEntrada->param(QStringLiteral("GERAR_DIRF_FORNECEDORES")).setInteger(1);
    Q_ConferenciaNotaEntrada->open();
    if (!Q_ConferenciaNotaEntrada->eof()) {
        const ui::MessageButton resposta = ui::showMessage(
            ui::MessageKind::Warning,
            QStringLiteral("Atenção! Existem Notas de Entrada, sem o Código Retenção IRRF informado!\r"
                           "Deja gerar o Relatório com as Notas de Entrada que Precisam ser Ajustadas?"),
            ui::MessageButton::Yes | ui::MessageButton::No, atencao);
        if (resposta == ui::MessageButton::Yes) {
            const auto fecha = talvo::finally([query = Q_ConferenciaNotaEntrada] { query->close(); });
            auto *preview = new TF_Preview(this);
            const auto liberaPreview = liberacao(preview);
            ppReportConferenciaNotaEntrada->setDeviceType(report::DeviceType::Screen);
            preview->Execute(*ppReportConferenciaNotaEntrada);
        }
        ui::showMessage(ui::MessageKind::Warning, QStringLiteral("Processamento Cancelado!"), ui::MessageButton::Ok,
                        atencao);
        return;
    }

    // The declarant, by the page that is visible.
    if (PgC_IdentificadorPessoa->isTabVisible(PgC_IdentificadorPessoa->indexOf(TbS_PessoaFisica))) {
        NaturalPersonPage &pf = *TbS_PessoaFisica;
        if (sim(pf.RdG_SituacaoEspecial)) {
            if (pf.Edt_DataEvento->maskedText().trimmed() == dataVazia)
                para(QStringLiteral("Atenção! Data Evento deve ser informada."), pf.Edt_DataEvento, true);
            if (pf.RdG_TipoEvento->itemIndex() < 0)
                para(QStringLiteral("Atenção! Tipo Evento deve ser informado."), pf.RdG_TipoEvento, true);
        }
        if (pf.Edt_CpfInvesntariante->editText().trimmed() != cpfVazio)
            ValidaCPF(pf.Edt_CpfInvesntariante->maskedText());
    } else {
        LegalEntityPage &pj = *TbS_PessoaJuridica;
        if (pj.Edt_CPF_Responsavel->editText().trimmed() == cpfVazio) {
            PgC_IdentificadorPessoa->setCurrentWidget(TbS_PessoaJuridica);
            para(QStringLiteral("Atenção! O Campo \"CPF responsável perante o CNPJ\" não foi Informado!"),
                 pj.Edt_CPF_Responsavel, true);
        }
        ValidaCPF(pj.Edt_CPF_Responsavel->maskedText());
        const qint64 natureza = pj.LkpC_NaturezaDeclarente->keyValueAsInteger();
        if (sim(pj.RdG_Entidade_Detem_Maioria_Capital) && natureza != 0 && natureza != 1 && natureza != 3 &&
            natureza != 8)
            para(QStringLiteral("Atenção! O Campo \"Existe pagamento de valores a entidades imunes/isentas\" com a "
                                "opção \"Sim\" só é permitido quando a Natureza do Declarante, igual a \"0\", \"1\", "
                                "\"3\" ou \"8\" !"),
                 pj.RdG_Entidade_Detem_Maioria_Capital, true, ui::MessageKind::Error);
        if (sim(pj.RdG_Fundacao_Publica_Direito) && natureza != 1 && natureza != 2 && natureza != 8)
            para(QStringLiteral("Atenção! O Campo \"Fundação pública de direito privado instituída pela União, "
                                "Estados, Municípios ou Distrito Federal\" com a opção \"Sim\" só é permitido quando "
                                "a Natureza do Declarante, igual a \"1\", \"2\" ou \"8\" !"),
                 pj.RdG_Fundacao_Publica_Direito, true, ui::MessageKind::Error);
        if (sim(pj.RdG_Situacao_Especial) && pj.Edt_DataEventoPessoaJuridica->maskedText().trimmed() == dataVazia)
            para(QStringLiteral("Atenção! Data Evento deve ser informada."), pj.Edt_DataEventoPessoaJuridica, true);
    }

    // The head company first, then the branches, for every statement of
    // the generator.
    storeCompanies(2, true);

    V_LeiauteDirf = LeiauteDirf(SpEdt_AnoReferencia->value(), SpnEdt_Ano_Calendario->value());
    if (V_LeiauteDirf.isEmpty())
        para(QStringLiteral("Atenção! Não foi encontrado um leiaute previsto para o Ano Referência %1 e Ano "
                            "Calendário %2 escolhidos!")
                 .arg(SpEdt_AnoReferencia->text(), SpnEdt_Ano_Calendario->text()),
             SpnEdt_Ano_Calendario, true);

    GeraArquivo();
}

double TF_DIRF::IdEntidadeFornecedor()
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringList{QStringLiteral("select id_entidade"), QStringLiteral("  from talvo_mat.fornecedor"),
                             QStringLiteral(" where codigo_fornecedor = :codigo_fornecedor")});
    query.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(Edt_Fornecedor->value());
    query.open();
    return query.eof() ? 0.0 : query.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
}

void TF_DIRF::GeraArquivo()
{
    TF_GeraArquivoDirf &gerador = *new TF_GeraArquivoDirf(this);
    const auto libera = liberacao(&gerador);
    gerador.Ano_base = SpnEdt_Ano_Calendario->value();
    gerador.Identificador_Estrutura = V_LeiauteDirf;
    gerador.Indicador_Retificadora = RdG_FinalidadeArquivo->value().trimmed();
    gerador.Numero_Recibo = Edt_Recibo->text();
    gerador.Caminho_Arquivo = Edt_SalvarEm->text();
    gerador.Codigo_Empresa = chosenCompany();
    gerador.Id_Entidade = IdEntidadeFornecedor();
    gerador.Codigo_Tipo_Imposto = Edt_TipoImposto->value();
    gerador.Codigo_Responsavel = Edt_Responsavel->value();
    gerador.Tipo_Pessoa = Q_Empresa->isActive() && !Q_Empresa->eof()
                              ? Q_Empresa->fieldByName(QStringLiteral("TIPO_PESSOA")).asString()
                              : QString();
    gerador.AnoReferencia = SpEdt_AnoReferencia->value();

    // An empty date edit hands no date: the statements bind NULL for it.
    if (gerador.Tipo_Pessoa != u"F") {
        const LegalEntityPage &pj = *TbS_PessoaJuridica;
        gerador.Cpf_Responsavel = pj.Edt_CPF_Responsavel->maskedText().trimmed();
        gerador.Natureza_Declarante = int(pj.LkpC_NaturezaDeclarente->keyValueAsInteger());
        gerador.Socio_Ostensivo = pj.RdG_Socio_Ostensivo->value();
        gerador.Depositario_Credito = pj.RdG_Depositario_Credito->value();
        gerador.Instituicao_Administradora = pj.RdG_Instituicao_Administradora->value();
        gerador.Rendimentos_Residentes = pj.RdG_Rendimentos_Residentes->value();
        gerador.Plano_Privado_Assistencia = pj.RdG_Plano_Privado_Assistencia->value();
        gerador.Entidade_Detem_Maioria_Capital = pj.RdG_Entidade_Detem_Maioria_Capital->value();
        gerador.Fundacao_Publica_Direito = pj.RdG_Fundacao_Publica_Direito->value();
        gerador.Situacao_Especial = pj.RdG_Situacao_Especial->value();
        gerador.Data_Evento = dataDe(pj.Edt_DataEventoPessoaJuridica);
    } else {
        const NaturalPersonPage &pf = *TbS_PessoaFisica;
        gerador.Declarante_Rendimentos = pf.RdG_DeclaranteRendimentosPagosResidente->value();
        gerador.Titular_Servicos = pf.RdG_TitularDeServicos->value();
        gerador.Plano_Privado_Assistencia = pf.RdG_ExistePagmento->value();
        gerador.Socio_Ostensivo = pf.RdG_SocioOstensivo->value();
        gerador.Situacao_Especial = pf.RdG_SituacaoEspecial->value();
        gerador.Declarante_Falecido = pf.RdG_DeclarenteFalecido->value();
        gerador.Data_Evento = dataDe(pf.Edt_DataEvento);
        gerador.Tipo_Evento = pf.RdG_TipoEvento->itemIndex() < 0 ? 9 : pf.RdG_TipoEvento->value().toInt();
        gerador.Data_Obito = dataDe(pf.Edt_DataObito);
        gerador.Situacao_Espolio =
            pf.RdG_SituacaoEspolio->itemIndex() < 0 ? 9 : pf.RdG_SituacaoEspolio->value().toInt();
        gerador.CPF_Inventariante = pf.Edt_CpfInvesntariante->maskedText().trimmed();
        gerador.Nome_Inventariante = pf.Edt_NomeInvesntariante->text().trimmed();
    }
    gerador.Pr_GerarArquivo();
}

// ---- Checking report ("&Visualiza", "&Imprime") ---------------------------------

void TF_DIRF::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    const bool imprime = Sender == B_Imprime;
    if (chosenCompany() == 0)
        para(QStringLiteral("Atenção! A Empresa Contribuinte deve ser informada!"), DBLkCEmpresa, false,
             ui::MessageKind::Information);
    if (SpnEdt_Ano_Calendario->value() < 0)
        para(QStringLiteral("Atenção! O Ano Calendário deve ser informado!"), SpnEdt_Ano_Calendario, false,
             ui::MessageKind::Information);
    const QString inicio = QStringLiteral("01/01/") + SpnEdt_Ano_Calendario->text();
    const QString fim = QStringLiteral("31/12/") + SpnEdt_Ano_Calendario->text();

    // While the database works; the printer's dialog and the preview show
    // the normal cursor.
    std::optional<ui::HourglassCursor> hourglass(std::in_place);
    storeCompanies(1, true);
    // The branches as the user typed them, not as they were read.
    QStringList filiais = MemoFilial->toPlainText().split(u'\n');
    filiais.removeAll(QString());

    F_RConferenciaDIRF = new TF_RConferenciaDIRF;
    ui::Application::instance().own(F_RConferenciaDIRF);
    const auto libera = talvo::finally([] {
        delete F_RConferenciaDIRF.data();
        F_RConferenciaDIRF = nullptr;
    });
    TF_RConferenciaDIRF &relatorio = *F_RConferenciaDIRF;

    db::Query &q = *relatorio.Q_Relatorio;
    q.close();
    q.param(QStringLiteral("DATA_INICIAL")).setDateTime(converteData(inicio));
    q.param(QStringLiteral("DATA_FINAL")).setDateTime(converteData(fim));
    q.param(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setFloat(Edt_TipoImposto->value());
    q.param(QStringLiteral("CODIGO_FORNECEDOR")).setFloat(Edt_Fornecedor->value());
    const int totalizaMesAno = 0;
    q.param(QStringLiteral("TOTALIZA_MES_ANO")).setInteger(totalizaMesAno);
    q.open();
    hourglass.reset();
    if (q.eof())
        para(QStringLiteral("Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!."),
             nullptr, false, ui::MessageKind::Information);

    relatorio.ppLbEmpresa->setText(DBLkCEmpresa->currentText());
    relatorio.ppLbl_Filiais->setText(filiais.join(u','));
    relatorio.ppLbPeriodo->setText(inicio + QStringLiteral(" à ") + fim);
    // The codes as their edits show them.
    relatorio.ppLbTipoImposto->setText(Edt_TipoImposto->formattedText() + QStringLiteral(" - ")
                                       + Lbl_DescricaoTipoImposto->text());
    relatorio.ppLbFornecedor->setText(Edt_Fornecedor->formattedText() + QStringLiteral(" - ") + Lbl_Fornecedor->text());
    relatorio.myCheckBox1->setChecked(totalizaMesAno == 1);

    report::Report &rb = *relatorio.RB_Relatorio;
    if (imprime) {
        rb.setAllowPrintToFile(true);
        rb.setDeviceType(report::DeviceType::Printer);
        rb.print();
        return;
    }
    rb.setDeviceType(report::DeviceType::Screen);
    const auto fecha = talvo::finally([&q] { q.close(); });
    auto *preview = new TF_Preview(this);
    const auto liberaPreview = liberacao(preview);
    preview->Execute(rb);
}
