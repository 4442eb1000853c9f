// dirf-layout-check FILE...: the DIRF layout check for the tests' scripts.
// Prints each fault and exits 1 when a file breaks the layout, 2 when one
// cannot be read.
#include "dirflayout.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: cannot read\n", argv[i]);
            return 2;
        }
        for (const QString &fault : talvo::test::dirfLayoutFaults(file.readAll())) {
            std::fprintf(stderr, "%s: %s\n", argv[i], fault.toLocal8Bit().constData());
            status = 1;
        }
    }
    return status;
}
