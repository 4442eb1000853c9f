/*
 * Checks a CPF by collecting its digits, refusing foreign characters, and recomputing the last two
 * digits from those before them.
 */
#include "checkcpf.h"

#include <QList>

namespace ui {

namespace {

// Weights 1 to 9 over nine digits starting at `from`; the sum modulo 11,
// then modulo 10.
int checkDigit(const QList<int> &digits, int from)
{
    // For 123456789 the sum is 285; 285 modulo 11 is 10, and modulo 10 turns that into check digit
    // 0.
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digits[from + i] * (i + 1);
    return sum % 11 % 10;
}

} // namespace

TCheckCPF::TCheckCPF(QObject *parent) : QObject(parent) {}

void TCheckCPF::setCPF(const QString &cpf)
{
    if (cpf == m_cpf)
        return;
    m_cpf = cpf;
    m_valid = isValid(cpf);
}

bool TCheckCPF::isValid(const QString &cpf)
{
    QList<int> digits;
    for (const QChar c : cpf) {
        if (c >= u'0' && c <= u'9')
            digits << c.unicode() - u'0';
        else if (c != u' ' && c != u'.' && c != u'-')
            return false;
    }
    if (digits.isEmpty())
        return true;
    // The length test comes first because the later ones index up to digit 10.
    return digits.size() == 11 && checkDigit(digits, 0) == digits[9] && checkDigit(digits, 1) == digits[10];
}

} // namespace ui
