# Prints every CPF or CNPJ of a DIRF file that fails the revenue service's
# mod-11 check digits: the person responsible, the declarant and the
# beneficiaries. Exits 1 when there is one.
function dv(digits, wrap,    n, k, s, r) {
    n = length(digits); s = 0
    for (k = 0; k < n; k++)
        s += substr(digits, n - k, 1) * (2 + k % wrap)
    r = s % 11
    return r < 2 ? 0 : 11 - r
}
function check(number, size, wrap, what) {
    sub(/\r$/, "", number)
    if (length(number) == size && number ~ /^[0-9]+$/ && number !~ "^" substr(number, 1, 1) "+$" \
        && dv(substr(number, 1, size - 2), wrap) == substr(number, size - 1, 1) \
        && dv(substr(number, 1, size - 1), wrap) == substr(number, size, 1))
        return
    printf "line %d: invalid %s %s\n", NR, what, number
    bad++
}
BEGIN { FS = "|" }
$1 == "RESPO" || $1 == "BPFDEC" { check($2, 11, 100, "CPF") }
$1 == "BPJDEC" { check($2, 14, 8, "CNPJ") }
$1 == "DECPJ" { check($2, 14, 8, "CNPJ"); check($5, 11, 100, "CPF") }
END { exit bad > 0 }
