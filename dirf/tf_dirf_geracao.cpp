// The DIRF form's generation ("&Gerar Arquivo"), correction tab and checking
// report ("&Visualiza", "&Imprime").

#include "tf_dirf.h"

void TF_DIRF::setUpGenerationParts() {}

void TF_DIRF::SpeedButton1Click() {}

void TF_DIRF::GeraArquivo() {}

double TF_DIRF::IdEntidadeFornecedor()
{
    return 0;
}

void TF_DIRF::B_LocalizaClick() {}

void TF_DIRF::PgC_IdentificadorPessoaChange() {}

void TF_DIRF::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
}
