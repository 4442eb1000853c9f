#!/usr/bin/env bash
# The host's batch mode on the demo data: a database from the template, the
# demo loaded at scale 1, one generation through the loaded shared object.
#   batch_demo.sh HOST_EXE LIBRARY SOURCE_DIR OUTPUT_DIR
set -euo pipefail
host=$1 library=$2 source=$3 out=$4
db="batch_demo_$$"
mkdir -p "$out"
psql -X -q -d postgres -c "CREATE DATABASE \"$db\" TEMPLATE \"${TALVO_TEMPLATE_DB:-talvo_template}\"" >/dev/null
trap 'psql -X -q -d postgres -c "DROP DATABASE IF EXISTS \"$db\" WITH (FORCE)" >/dev/null' EXIT
source "$source/scripts/pgcluster.sh"
pg_cluster_load_demo "$db" 1

file="$out/DIRF.txt"
rm -f "$file"
"$host" --dbname "$db" --library "$library" --dirf-batch --companies 1,2,3 \
    --set Ano_base=2025 --set AnoReferencia=2026 --set Indicador_Retificadora=N \
    --set Identificador_Estrutura=F4Q51M4 --set "Caminho_Arquivo=$file" \
    --set Codigo_Empresa=1 --set Codigo_Responsavel=1 --set Tipo_Pessoa=J \
    --set Cpf_Responsavel=529.982.247-25 --set Natureza_Declarante=0 \
    --set Tipo_Evento=9 --set Situacao_Espolio=9 2>"$out/messages.txt"

grep -q 'Processamento Concluído!' "$out/messages.txt"
[ "$(head -c 5 "$file")" = 'DIRF|' ]
[ "$(tail -c 10 "$file" | od -An -c | tr -d ' \n')" = 'FIMDIRF|\r\n' ]
echo "batch file: $(wc -l <"$file") lines"

# A failed check ends with status 1 and its message.
set +e
"$host" --dbname "$db" --library "$library" --dirf-batch --companies 1 \
    --set Ano_base=2025 --set Indicador_Retificadora=S --set "Caminho_Arquivo=$out/rejected.txt" \
    2>"$out/rejected-messages.txt" >/dev/null
status=$?
set -e
[ "$status" -eq 1 ]
grep -q 'Atenção! O Campo "Recibo" não foi Informado!' "$out/rejected-messages.txt"
grep -q 'Erro ao tentar gerar o arquivo!' "$out/rejected-messages.txt"

# Values the generator cannot take are refused with a message, before the
# file is touched.
refused() {
    local expected=$1; shift
    rm -f "$out/refused.txt"
    set +e
    "$host" --dbname "$db" --library "$library" --dirf-batch --set Indicador_Retificadora=N \
        --set Identificador_Estrutura=F4Q51M4 --set Codigo_Responsavel=1 --set Tipo_Pessoa=J \
        --set Cpf_Responsavel=529.982.247-25 --set "Caminho_Arquivo=$out/refused.txt" "$@" \
        >/dev/null 2>"$out/refused-messages.txt"
    local status=$?
    set -e
    if [ "$status" -eq 0 ] || ! grep -qF "$expected" "$out/refused-messages.txt" || [ -e "$out/refused.txt" ]; then
        echo "not refused: $* (status $status)"; cat "$out/refused-messages.txt"; exit 1
    fi
}
for year in nan inf -inf 1e23 2025.7 -2025 0 10000 ''; do
    refused "invalid value for Ano_base: $year" --companies 1 --set "Ano_base=$year"
done
refused "invalid value for AnoReferencia: 2026.5" --companies 1 --set Ano_base=2025 --set AnoReferencia=2026.5
refused "invalid value for Codigo_Responsavel: 1.5" --companies 1 --set Ano_base=2025 --set Codigo_Responsavel=1.5
refused "invalid company code in --companies: abc" --companies 1,abc,3 --set Ano_base=2025
refused "invalid company code in --companies: 2.5" --companies 1,2.5 --set Ano_base=2025
refused 'missing "=" in the assignment (Name=value): Caminho_Arquivo' --companies 1 --set Ano_base=2025 \
    --set Caminho_Arquivo
echo "refusals: ok"
