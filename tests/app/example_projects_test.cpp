// The shipped examples are exactly what their generator writes, so a change made by hand
// (or a stray element) cannot ship unnoticed.
#include "app/examples/example_projects.h"
#include "app/project/label_project.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace strellis;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ExampleProjects, ShippedFilesAreWhatTheGeneratorWrites) {
    const QDir examples(QStringLiteral(STRELLIS_SOURCE_DIR "/examples"));
    QTemporaryDir dir;
    app::TLabelProject project;
    const QStringList names = app::ExampleNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(app::BuildExample(name, project, examples.path()));
        const QString made = dir.filePath(name + QStringLiteral(".kzt7"));
        project.SaveProjectToFile(made);
        const QByteArray shipped = ReadAll(examples.filePath(name + QStringLiteral(".kzt7")));
        ASSERT_FALSE(shipped.isEmpty());
        // Compared whole: regenerate with strellis_make_examples after changing the generator.
        EXPECT_TRUE(ReadAll(made) == shipped)
            << "examples/" << name.toStdString()
            << ".kzt7 differs from what strellis_make_examples writes";
    }
    // No example is shipped that the generator does not make.
    EXPECT_EQ(examples.entryList({QStringLiteral("*.kzt7")}, QDir::Files).size(), names.size());
}

} // namespace
