#!/usr/bin/env bash
# Two DIRF generations at the same time, each in its own session, on the demo
# data: each must write the very file it writes alone (the scratch IN-list
# and the session table are private to a session).
#   concurrent_generations.sh HOST_EXE LIBRARY SOURCE_DIR OUTPUT_DIR [SCALE]
# TALVO_DIRF_LAYOUT_CHECK names the layout check every written file passes.
set -euo pipefail
layout_check=${TALVO_DIRF_LAYOUT_CHECK:?the DIRF layout check program}
host=$1 library=$2 source=$3 out=$4 scale=${5:-2}
db="concurrent_$$"
mkdir -p "$out"
psql -X -q -d postgres -c "CREATE DATABASE \"$db\" TEMPLATE \"${TALVO_TEMPLATE_DB:-talvo_template}\"" >/dev/null
trap 'psql -X -q -d postgres -c "DROP DATABASE IF EXISTS \"$db\" WITH (FORCE)" >/dev/null' EXIT
source "$source/scripts/pgcluster.sh"
pg_cluster_load_demo "$db" "$scale"

generate() { # NAME COMPANIES
    "$host" --dbname "$db" --library "$library" --dirf-batch --companies "$2" \
        --set Ano_base=2024 --set AnoReferencia=2025 --set Indicador_Retificadora=N \
        --set Identificador_Estrutura=R6GP3ZA --set "Caminho_Arquivo=$out/$1.txt" \
        --set Codigo_Empresa=1 --set Codigo_Responsavel=1 --set Tipo_Pessoa=J \
        --set Cpf_Responsavel=529.982.247-25 --set Natureza_Declarante=0 \
        --set Tipo_Evento=9 --set Situacao_Espolio=9 >/dev/null 2>"$out/$1.messages"
    grep -q 'Processamento Concluído!' "$out/$1.messages"
}

rm -f "$out"/*.txt
generate alone-123 1,2,3
generate alone-2 1,2
cmp -s "$out/alone-123.txt" "$out/alone-2.txt" && { echo "the two generations should differ"; exit 1; }
"$layout_check" "$out/alone-123.txt" "$out/alone-2.txt"

for round in 1 2; do
    generate together-123 1,2,3 & first=$!
    generate together-2 1,2 & second=$!
    wait $first
    wait $second
    cmp "$out/alone-123.txt" "$out/together-123.txt"
    cmp "$out/alone-2.txt" "$out/together-2.txt"
done
echo "files: $(wc -l <"$out/alone-123.txt") and $(wc -l <"$out/alone-2.txt") lines"
