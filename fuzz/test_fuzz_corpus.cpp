// Every build replays the seed corpus through the fuzz targets' entry
// functions: what once crashed or misbehaved stays a test, also under gcc.

#include <support/testdatabase.h>

#include <fuzz/fuzztargets.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Target {
    const char *name; // its folder under fuzz/corpus
    int (*run)(const std::uint8_t *, std::size_t);
};

const Target targets[] = {
    {"translator", talvo::fuzz::translator},
    {"recordwriter", talvo::fuzz::recordWriter},
    {"bindingparser", talvo::fuzz::bindingParser},
    {"columnmap", talvo::fuzz::columnMap},
};

TEST(FuzzCorpus, EveryTargetTakesEachOfItsSeeds)
{
    talvo::fuzz::useDatabase(talvo::test::TestDatabase::instance().hostHandle());
    for (const Target &target : targets) {
        const QDir folder(talvo::test::sourcePath(QStringLiteral("fuzz/corpus/") + QString::fromLatin1(target.name)));
        const QStringList seeds = folder.entryList(QDir::Files, QDir::Name);
        EXPECT_FALSE(seeds.isEmpty()) << target.name;
        for (const QString &seed : seeds) {
            SCOPED_TRACE(target.name + (u'/' + seed).toStdString());
            QFile file(folder.filePath(seed));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            target.run(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        }
    }
}

} // namespace
