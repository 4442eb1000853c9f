#!/usr/bin/env bash
# The host's batch mode on the demo data: a database from the template, the
# demo loaded at scale 1, one generation through the loaded shared object.
#   batch_demo.sh HOST_EXE LIBRARY SOURCE_DIR OUTPUT_DIR
# TALVO_DIRF_LAYOUT_CHECK names the layout check every written file passes.
set -euo pipefail
layout_check=${TALVO_DIRF_LAYOUT_CHECK:?the DIRF layout check program}
host=$1 library=$2 source=$3 out=$4
db="batch_demo_$$" db100="batch_demo_100_$$"
mkdir -p "$out"
psql -X -q -d postgres -c "CREATE DATABASE \"$db\" TEMPLATE \"${TALVO_TEMPLATE_DB:-talvo_template}\"" >/dev/null
trap 'for d in "$db" "$db100"; do psql -X -q -d postgres -c "DROP DATABASE IF EXISTS \"$d\" WITH (FORCE)" >/dev/null; done' EXIT
source "$source/scripts/pgcluster.sh"
pg_cluster_load_demo "$db" 1
# The planner knows the loaded rows (the demo is analysed after loading).
[ "$(psql -X -tA -d "$db" -c "select reltuples > 0 from pg_class where oid = 'talvo_mat.tributacao_entrada'::regclass")" = t ]

# One generation of calendar year 2024, which passes every check of the DIRF
# form on the demo data.
generate() {
    local database=$1 companies=$2 file=$3
    rm -f "$file"
    "$host" --dbname "$database" --library "$library" --dirf-batch --companies "$companies" \
        --set Ano_base=2024 --set AnoReferencia=2025 --set Indicador_Retificadora=N \
        --set Identificador_Estrutura=R6GP3ZA --set "Caminho_Arquivo=$file" \
        --set Codigo_Empresa=1 --set Codigo_Responsavel=1 --set Tipo_Pessoa=J \
        --set Cpf_Responsavel=529.982.247-25 --set Natureza_Declarante=0 \
        --set Tipo_Evento=9 --set Situacao_Espolio=9 2>"$file.messages"
    grep -q 'Processamento Concluído!' "$file.messages"
}

file="$out/DIRF.txt"
generate "$db" 1,2,3 "$file"
[ "$(head -c 5 "$file")" = 'DIRF|' ]
[ "$(tail -c 10 "$file" | od -An -c | tr -d ' \n')" = 'FIMDIRF|\r\n' ]
"$layout_check" "$file"
echo "batch file: $(wc -l <"$file") lines"

# Every CPF and CNPJ of the demo file has valid check digits.
[ "$(grep -c '^BPFDEC|' "$file")" -gt 0 ]
[ "$(grep -c '^BPJDEC|' "$file")" -gt 0 ]
awk -f "$source/tests/host/check_cpf_cnpj.awk" "$file"
# ... and the check itself catches a wrong digit.
if printf 'BPJDEC|04252011000111|X|\r\n' | awk -f "$source/tests/host/check_cpf_cnpj.awk" >/dev/null; then
    echo "wrong CNPJ check digit not caught"; exit 1
fi

# A failed check ends with status 1 and its message, and writes no file.
rm -f "$out/rejected.txt"
set +e
"$host" --dbname "$db" --library "$library" --dirf-batch --companies 1 \
    --set Ano_base=2024 --set Indicador_Retificadora=S --set "Caminho_Arquivo=$out/rejected.txt" \
    2>"$out/rejected-messages.txt" >/dev/null
status=$?
set -e
[ "$status" -eq 1 ]
grep -q 'Atenção! O Campo "Recibo" não foi Informado!' "$out/rejected-messages.txt"
grep -q 'Erro ao tentar gerar o arquivo!' "$out/rejected-messages.txt"
[ ! -e "$out/rejected.txt" ]

# A failed run to the path of a good file leaves that file as it was.
cp "$file" "$out/good.txt"
set +e
"$host" --dbname "$db" --library "$library" --dirf-batch --companies 1,2,3 \
    --set Ano_base=2024 --set AnoReferencia=2025 --set Indicador_Retificadora=N \
    --set Identificador_Estrutura=R6GP3ZA --set "Caminho_Arquivo=$file" --set Codigo_Responsavel=99 \
    --set Tipo_Pessoa=J --set Cpf_Responsavel=529.982.247-25 2>"$out/unknown-messages.txt" >/dev/null
status=$?
set -e
[ "$status" -eq 1 ]
grep -q 'Erro ao tentar gerar o arquivo!' "$out/unknown-messages.txt"
cmp "$file" "$out/good.txt"
[ -z "$(find "$out" -maxdepth 1 -name '*.~*')" ]

# The DIRF form's checks of the year's invoices refuse in the batch mode
# too, with the form's messages: 2025 still has taxes without a retention
# code; with the tax-type filter 7 its IRRF entry invoices still lack their
# retention type (the question is answered "No").
for filter in 0 7; do
    rm -f "$out/invoices.txt"
    set +e
    "$host" --dbname "$db" --library "$library" --dirf-batch --companies 1,2,3 \
        --set Ano_base=2025 --set AnoReferencia=2026 --set Indicador_Retificadora=N \
        --set Identificador_Estrutura=F4Q51M4 --set "Caminho_Arquivo=$out/invoices.txt" \
        --set Codigo_Responsavel=1 --set Tipo_Pessoa=J --set Cpf_Responsavel=529.982.247-25 \
        --set Codigo_Tipo_Imposto=$filter >/dev/null 2>"$out/invoices-messages.txt"
    status=$?
    set -e
    [ "$status" -eq 1 ]
    [ ! -e "$out/invoices.txt" ]
    ! grep -q 'Processamento Concluído!' "$out/invoices-messages.txt"
    if [ "$filter" = 0 ]; then
        grep -qF 'Atenção! Existem Notas Com Tipo de Retenção nulos para o período selecionado!' \
            "$out/invoices-messages.txt"
    else
        grep -qF 'Atenção! Existem Notas de Entrada, sem o Código Retenção IRRF informado!' "$out/invoices-messages.txt"
        grep -qx 'Atenção: Processamento Cancelado!' "$out/invoices-messages.txt"
    fi
done
echo "invoice checks: ok"

# Values the generator cannot take, and the host's own errors, end with
# status 2 and a message, before the file is touched.
refused() {
    local expected=$1; shift
    rm -f "$out/refused.txt"
    set +e
    "$host" --dbname "$db" --library "$library" --dirf-batch --set Indicador_Retificadora=N \
        --set Identificador_Estrutura=R6GP3ZA --set Codigo_Responsavel=1 --set Tipo_Pessoa=J \
        --set Cpf_Responsavel=529.982.247-25 --set "Caminho_Arquivo=$out/refused.txt" "$@" \
        >/dev/null 2>"$out/refused-messages.txt"
    local status=$?
    set -e
    if [ "$status" -ne 2 ] || ! grep -qF "$expected" "$out/refused-messages.txt" || [ -e "$out/refused.txt" ]; then
        echo "not refused: $* (status $status)"; cat "$out/refused-messages.txt"; exit 1
    fi
}
for year in nan inf -inf 1e23 2025.7 -2025 0 10000 ''; do
    refused "invalid value for Ano_base: $year" --companies 1 --set "Ano_base=$year"
done
refused "invalid value for AnoReferencia: 2026.5" --companies 1 --set Ano_base=2024 --set AnoReferencia=2026.5
refused "invalid value for Codigo_Responsavel: 1.5" --companies 1 --set Ano_base=2024 --set Codigo_Responsavel=1.5
refused "invalid company code in --companies: abc" --companies 1,abc,3 --set Ano_base=2024
refused "invalid company code in --companies: 2.5" --companies 1,2.5 --set Ano_base=2024
refused "no company in --companies" --companies "" --set Ano_base=2024
refused "no company in --companies" --set Ano_base=2024
refused "invalid company code in --company: cinco" --company cinco --companies 1 --set Ano_base=2024
refused 'missing "=" in the assignment (Name=value): Caminho_Arquivo' --companies 1 --set Ano_base=2024 \
    --set Caminho_Arquivo
refused "Unknown option 'compnies'" --compnies 1 --set Ano_base=2024
refused "cannot connect: " --companies 1 --set Ano_base=2024 --dbname "no_such_database_$$"
refused "$out/no-such-library.so" --companies 1 --set Ano_base=2024 --library "$out/no-such-library.so"
echo "refusals: ok"

# The demo loads at scale 100 (its fixed rows clash with no generated code),
# and the stand-in holds what the host's database can: names longer than the
# file's cuts and an employee without an entity record (found as the person
# responsible, then refused for the missing CPF).
psql -X -q -d postgres -c "CREATE DATABASE \"$db100\" TEMPLATE \"${TALVO_TEMPLATE_DB:-talvo_template}\"" >/dev/null
pg_cluster_load_demo "$db100" 100
long=$(printf 'Nome muito longo %.0s' {1..10})
psql -X -q -v ON_ERROR_STOP=1 -v long="$long" -d "$db100" <<'SQL'
UPDATE talvo_fis.empresa SET razao_social = :'long' WHERE codigo_empresa = 1;
UPDATE talvo_ven.entidade SET nome = :'long' WHERE id_entidade = 20001;
INSERT INTO talvo_rh.funcionario (codigo_empresa, codigo_funcionario, nome, id_entidade, situacao)
VALUES (1, 7, 'Sem Entidade', 999999, 'A');
SQL
file="$out/DIRF-100.txt"
generate "$db100" 1 "$file"
grep -qx "DECPJ|04252011000110|${long:0:150}|.*" "$file"
grep -qx "BPJDEC|[0-9]*|${long:0:150}|"$'\r' "$file"
awk -f "$source/tests/host/check_cpf_cnpj.awk" "$file"
"$layout_check" "$file"
echo "scale 100: $(wc -l <"$file") lines"
set +e
"$host" --dbname "$db100" --library "$library" --dirf-batch --companies 1 \
    --set Ano_base=2024 --set Indicador_Retificadora=N --set Identificador_Estrutura=R6GP3ZA \
    --set Codigo_Responsavel=7 --set Tipo_Pessoa=J --set Cpf_Responsavel=529.982.247-25 \
    --set "Caminho_Arquivo=$out/sem-entidade.txt" >/dev/null 2>"$out/sem-entidade.txt.messages"
status=$?
set -e
[ "$status" -eq 1 ]
grep -qF 'O CPF do Responsável "Sem Entidade" Não foi Informado!' "$out/sem-entidade.txt.messages"
