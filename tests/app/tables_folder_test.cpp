// Where the program looks for its tables when the working directory has none.
#include "app/tables_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "app/tables_view_pruning.h"
#include "platform/save_file.h"

using namespace alpharange;

namespace {

const char* const Variables[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "XDG_CONFIG_HOME"};
constexpr int VariableCount = 4;

bool Write(const QString& path, const QByteArray& text = "table") {
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) &&
           f.write(text) == text.size();
}

// Every file under the folders (not links, nor what they lead to) with its bytes and last change.
QMap<QString, QByteArray> Snapshot(const QStringList& folders) {
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders) {
        QDirIterator it(folder,
                        QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) continue;
            files[path] = f.readAll() + ' ' +
                          QByteArray::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        }
    }
    return files;
}

// Sets the last change of path (not of what a link there leads to) two hours back.
bool Age(const QString& path) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time(nullptr) - 2 * 3600;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

bool Link(const QString& target, const QString& link) {
    return QDir().mkpath(QFileInfo(link).path()) &&
           ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
               0;
}

// What fn writes to standard error.
template <class Fn>
QByteArray StandardError(Fn fn) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("err"));
    std::fflush(stderr);
    const int saved = ::dup(2), file = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
    ::dup2(file, 2);
    fn();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A program using the view at view: its ".complete" open and locked shared, until closed.
class RunningProgram {
  public:
    explicit RunningProgram(const QString& view)
        : fd_(::open(QFile::encodeName(view + "/.complete").constData(), O_RDONLY)) {
        if (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0) Stop();
    }
    ~RunningProgram() { Stop(); }
    bool running() const { return fd_ >= 0; }
    void Stop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

}  // namespace

class TablesFolderTest : public QObject {
    Q_OBJECT
    QString start_;
    std::optional<QByteArray> saved_[VariableCount];
    std::unique_ptr<QTemporaryDir> cacheHome_;

  private slots:
    // The session's runtime folder and the user's cache folder are left alone: views are cached
    // in a folder of the test's own.
    void init() {
        start_ = QDir::currentPath();
        for (int i = 0; i < VariableCount; ++i) {
            saved_[i].reset();
            if (qEnvironmentVariableIsSet(Variables[i])) saved_[i] = qgetenv(Variables[i]);
        }
        cacheHome_ = std::make_unique<QTemporaryDir>();
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome_->path()));
    }
    void cleanup() {
        QDir::setCurrent(start_);
        for (int i = 0; i < VariableCount; ++i) {
            if (saved_[i]) {
                qputenv(Variables[i], *saved_[i]);
            } else {
                qunsetenv(Variables[i]);
            }
        }
        cacheHome_.reset();
    }

    void choosesFirstExistingFolder_data() {
        QTest::addColumn<QStringList>("made");    // folders made under the temporary root
        QTest::addColumn<QString>("workingDir");  // where the program starts
        QTest::addColumn<QString>("expected");    // the folder the window lists
        const QString share = QStringLiteral("prefix/share/alpharange/tables");
        const QString built = QStringLiteral("prefix/tables");
        QTest::newRow("working dir has qe") << QStringList{"here/qe", share, built} << "here"
                                            << "here";
        QTest::newRow("working dir has qec") << QStringList{"here/qec", built} << "here"
                                             << "here";
        QTest::newRow("installed set first")
            << QStringList{"here", share, built} << "here" << share;
        QTest::newRow("build tree set") << QStringList{"here", built} << "here" << built;
        QTest::newRow("none anywhere") << QStringList{"here"} << "here"
                                       << "here";
        // A file named qe is no folder of tables.
        QTest::newRow("qe is a file") << QStringList{"here", built} << "here" << built;
    }
    void choosesFirstExistingFolder() {
        QFETCH(QStringList, made);
        QFETCH(QString, workingDir);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir r(root.path());
        for (const QString& folder : made) QVERIFY(r.mkpath(folder));
        QVERIFY(r.mkpath(QStringLiteral("prefix/bin")));
        if (QString(QTest::currentDataTag()) == QStringLiteral("qe is a file")) {
            QFile f(r.filePath(QStringLiteral("here/qe")));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir::setCurrent(r.filePath(workingDir)));
        const QString used =
            WindowTablesFolder(r.filePath(QStringLiteral("prefix/bin")), QString());
        QCOMPARE(QDir(used).canonicalPath(), QDir(r.filePath(expected)).canonicalPath());
        // the working directory stays where the user started the program
        QCOMPARE(QDir::current().canonicalPath(), QDir(r.filePath(workingDir)).canonicalPath());
    }

    // Started away from any tables, with tables of the user's own: one list of both, the user's
    // table in place of a bundled one of the same name, each entry its own file.
    void listsTheUsersTablesBesideTheBundledOnes() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir r(root.path());
        const auto write = [&](const QString& path, const QByteArray& text) {
            QVERIFY(r.mkpath(QFileInfo(r.filePath(path)).path()));
            QFile f(r.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        write(QStringLiteral("prefix/tables/qe/26-Fe.qe"), "bundled iron");
        write(QStringLiteral("prefix/tables/qec/Water, liquid.qec"), "bundled water");
        write(QStringLiteral("prefix/tables/qec/Air, dry.qec"), "bundled air");
        write(QStringLiteral("user/qec/Water, liquid.qec"), "my water");
        write(QStringLiteral("user/qec/Ice.qec"), "my ice");
        QVERIFY(r.mkpath(QStringLiteral("here")));
        QVERIFY(r.mkpath(QStringLiteral("prefix/bin")));
        QVERIFY(QDir::setCurrent(r.filePath(QStringLiteral("here"))));
        const QString used =
            WindowTablesFolder(r.filePath(QStringLiteral("prefix/bin")), r.filePath("user"));
        QCOMPARE(QDir(used + "/qec").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Air, dry.qec", "Ice.qec", "Water, liquid.qec"}));
        QCOMPARE(QDir(used + "/qe").entryList(QDir::Files), QStringList{"26-Fe.qe"});
        const auto read = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(read(used + "/qec/Water, liquid.qec"), QByteArray("my water"));
        QCOMPARE(read(used + "/qec/Air, dry.qec"), QByteArray("bundled air"));
        QCOMPARE(read(used + "/qec/Ice.qec"), QByteArray("my ice"));
        // a working directory with its own tables shows those, with the user's beside them
        write(QStringLiteral("own/qec/Mine.qec"), "mine");
        QVERIFY(QDir::setCurrent(r.filePath(QStringLiteral("own"))));
        const QString own =
            WindowTablesFolder(r.filePath(QStringLiteral("prefix/bin")), r.filePath("user"));
        QCOMPARE(QDir(own + "/qec").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Ice.qec", "Mine.qec", "Water, liquid.qec"}));
        QCOMPARE(read(own + "/qec/Mine.qec"), QByteArray("mine"));
        QCOMPARE(QDir(own + "/qe").entryList(QDir::Files), QStringList{});
        QCOMPARE(QDir::current().canonicalPath(), QDir(r.filePath("own")).canonicalPath());
        // without a table of the user's, the working directory itself
        QCOMPARE(WindowTablesFolder(r.filePath(QStringLiteral("prefix/bin")), r.filePath("none")),
                 QStringLiteral("."));
    }

    // A user's folder without a table in it (a hidden file, a folder) makes no view: the bundled
    // folder itself is used.
    void usesTheBundledFolderWhenTheUserHasNoTables() {
        QTemporaryDir root;
        const QDir r(root.path());
        QVERIFY(Write(r.filePath("prefix/tables/qec/Air, dry.qec")));
        QVERIFY(Write(r.filePath("user/qec/.Ice.qec.swp")));
        QVERIFY(r.mkpath("user/qe/Old") && r.mkpath("here") && r.mkpath("prefix/bin"));
        QVERIFY(QDir::setCurrent(r.filePath("here")));
        const QString used = WindowTablesFolder(r.filePath("prefix/bin"), r.filePath("user"));
        QCOMPARE(QDir(used).canonicalPath(), QDir(r.filePath("prefix/tables")).canonicalPath());
        QVERIFY(!QFileInfo::exists(cacheHome_->path() + "/alpharange"));
    }

    // The cached view is reused while the folders stay as they are, and made anew when a table is
    // added.
    void reusesTheCachedViewUntilATableIsAdded() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QDir r(root.path());
        const auto write = [&](const QString& path) {
            QVERIFY(r.mkpath(QFileInfo(r.filePath(path)).path()));
            QFile f(r.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("table");
        };
        write(QStringLiteral("bundled/qec/Air, dry.qec"));
        write(QStringLiteral("user/qec/Ice.qec"));
        const QString cache = r.filePath(QStringLiteral("cache"));
        const QString first =
            CachedMergedTablesView(r.filePath("bundled"), r.filePath("user"), cache);
        QVERIFY(!first.isEmpty());
        QCOMPARE(CachedMergedTablesView(r.filePath("bundled"), r.filePath("user"), cache), first);
        QCOMPARE(QDir(first + "/qec").entryList(QDir::Files).size(), 2);
        write(QStringLiteral("user/qec/Steam.qec"));
        const QString second =
            CachedMergedTablesView(r.filePath("bundled"), r.filePath("user"), cache);
        QVERIFY(second != first);
        QCOMPARE(QDir(second + "/qec").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Air, dry.qec", "Ice.qec", "Steam.qec"}));
        // nothing half-made is left, and the first view, which no program uses any more, is gone
        QCOMPARE(QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(second).fileName()});
    }

    // Where views are cached: the session's runtime folder, else the user's cache folder; a
    // variable without an absolute path counts as unset.
    void cacheFolders_data() {
        QTest::addColumn<QString>("runtime");  // "-" unset; "@" a folder that exists
        QTest::addColumn<QString>("cacheHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QStringList>("expected");  // "@" the temporary root
        const QString rt = "@/run/alpharange-tables";
        const QString xdg = "/c/alpharange/tables-views", dot = "/h/.cache/alpharange/tables-views";
        QTest::newRow("runtime first") << "@/run"
                                       << "/c"
                                       << "/h" << QStringList{rt, xdg};
        QTest::newRow("runtime missing") << "@/gone"
                                         << "/c"
                                         << "/h" << QStringList{xdg};
        QTest::newRow("runtime relative") << "run"
                                          << "-"
                                          << "/h" << QStringList{dot};
        QTest::newRow("cache home relative") << "-"
                                             << "c"
                                             << "/h" << QStringList{dot};
        QTest::newRow("cache home empty") << "-"
                                          << ""
                                          << "/h" << QStringList{dot};
        QTest::newRow("home relative") << "-"
                                       << "-"
                                       << "h" << QStringList{};
        QTest::newRow("nothing") << "-"
                                 << "-"
                                 << "-" << QStringList{};
    }
    void cacheFolders() {
        QFETCH(QString, runtime);
        QFETCH(QString, cacheHome);
        QFETCH(QString, home);
        QFETCH(QStringList, expected);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("run"));
        const auto set = [&](const char* variable, QString value) {
            value.replace("@", root.path());
            if (value == "-") {
                qunsetenv(variable);
            } else {
                qputenv(variable, QFile::encodeName(value));
            }
        };
        set("XDG_RUNTIME_DIR", runtime);
        set("XDG_CACHE_HOME", cacheHome);
        set("HOME", home);
        expected.replaceInStrings("@", root.path());
        QCOMPARE(TablesViewCacheFolders(), expected);
    }

    // Without a runtime folder the view is cached in the user's cache folder and the next start
    // reuses it; with neither, each start makes its own.
    void cachesTheViewInTheUsersCacheFolder_data() {
        QTest::addColumn<QString>("cacheHome");  // under the temporary root, "-" unset
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");  // the folder of views, "" none
        QTest::newRow("XDG_CACHE_HOME") << "xdg"
                                        << "home"
                                        << "xdg/alpharange/tables-views";
        QTest::newRow("HOME") << "-"
                              << "home"
                              << "home/.cache/alpharange/tables-views";
        QTest::newRow("neither") << "-"
                                 << "-"
                                 << "";
    }
    void cachesTheViewInTheUsersCacheFolder() {
        QFETCH(QString, cacheHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QDir r(root.path());
        QVERIFY(Write(r.filePath("prefix/tables/qec/Air, dry.qec"), "bundled air"));
        QVERIFY(Write(r.filePath("user/qec/Ice.qec"), "my ice"));
        QVERIFY(r.mkpath("here") && r.mkpath("prefix/bin"));
        for (const auto& [variable, value] :
             {std::pair{"XDG_CACHE_HOME", cacheHome}, std::pair{"HOME", home}}) {
            if (value == "-") {
                qunsetenv(variable);
            } else {
                qputenv(variable, QFile::encodeName(r.filePath(value)));
            }
        }
        QStringList used;
        for (int start = 0; start < 2; ++start) {
            QVERIFY(QDir::setCurrent(r.filePath("here")));
            used << WindowTablesFolder(r.filePath("prefix/bin"), r.filePath("user"));
            QCOMPARE(QDir(used.last() + "/qec").entryList(QDir::Files, QDir::Name),
                     (QStringList{"Air, dry.qec", "Ice.qec"}));
        }
        if (expected.isEmpty()) {
            QVERIFY(used[0] != used[1]);
            QVERIFY(!used[0].startsWith(root.path()));
            return;
        }
        const QString views = QDir(r.filePath(expected)).canonicalPath();
        QCOMPARE(QFileInfo(used[0]).path(), views);
        QCOMPARE(used[1], used[0]);
        QCOMPARE(QDir(views).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(used[0]).fileName()});
    }

    // A view a running program holds outlives every pruning, this program's own included; one
    // that none holds goes when another view is made, and so do half-made ones left for long.
    void prunesOnlyTheViewsNoProgramHolds() {
        QTemporaryDir root;
        const QDir r(root.path());
        const QString bundled = r.filePath("bundled"), user = r.filePath("user");
        const QString cache = r.filePath("cache");
        QVERIFY(Write(bundled + "/qec/Air, dry.qec"));
        QVERIFY(Write(user + "/qec/Ice.qec"));
        const QString held = CachedMergedTablesView(bundled, user, cache);
        QVERIFY(!held.isEmpty());
        RunningProgram other(held);
        QVERIFY(other.running());
        // left by programs long gone: a view, one half taken apart, one half made; and one half
        // made just now by a program still at it, and what is not a view
        const QString old = cache + "/0123456789abcdef0123";
        QVERIFY(Link(bundled + "/qec/Air, dry.qec", old + "/qec/Air, dry.qec"));
        QVERIFY(Write(old + "/.complete", ""));
        QVERIFY(Link(user + "/qec/Ice.qec", cache + "/aaaaaaaaaaaaaaaaaaaa/qec/Ice.qec"));
        QVERIFY(Link(user + "/qec/Ice.qec", cache + "/building-Xq1z/qec/Ice.qec"));
        QVERIFY(Age(cache + "/aaaaaaaaaaaaaaaaaaaa") && Age(cache + "/building-Xq1z"));
        QVERIFY(Link(user + "/qec/Ice.qec", cache + "/building-Ab2c/qec/Ice.qec"));
        QVERIFY(Write(cache + "/bbbbbbbbbbbbbbbbbbbb/qec/Mine.qec"));  // no .complete, recent
        QVERIFY(Write(cache + "/notes/old.txt"));
        QVERIFY(Age(cache + "/notes"));

        QVERIFY(Write(user + "/qec/Steam.qec"));
        const QString second = CachedMergedTablesView(bundled, user, cache);
        QVERIFY(!second.isEmpty() && second != held);
        const auto listing = [&] {
            return QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                         QDir::Name);
        };
        const auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        QCOMPARE(listing(), sorted({QFileInfo(held).fileName(), QFileInfo(second).fileName(),
                                    "bbbbbbbbbbbbbbbbbbbb", "building-Ab2c", "notes"}));
        QCOMPARE(QDir(held + "/qec").entryList(QDir::Files, QDir::Name),
                 (QStringList{"Air, dry.qec", "Ice.qec"}));
        QVERIFY(QFileInfo::exists(held + "/.complete"));

        // this program's own view, made or reused, is held as well
        PruneTablesViews(cache, QString());
        QVERIFY(QFileInfo::exists(second + "/.complete"));
        QCOMPARE(CachedMergedTablesView(bundled, user, cache), second);
        PruneTablesViews(cache, QString());
        QVERIFY(QFileInfo::exists(second + "/.complete"));

        // once the other program has ended, its view goes with the next new one, and so does
        // the one this program used before
        other.Stop();
        QVERIFY(Write(user + "/qec/Snow.qec"));
        const QString third = CachedMergedTablesView(bundled, user, cache);
        QVERIFY(!third.isEmpty());
        QCOMPARE(listing(), sorted({QFileInfo(third).fileName(), "bbbbbbbbbbbbbbbbbbbb",
                                    "building-Ab2c", "notes"}));
    }

    // Pruning removes links and never what they lead to, not even through a link planted where
    // a view has a folder, or in place of a view.
    void pruningLeavesTheTablesAlone() {
        QTemporaryDir root;
        const QDir r(root.path());
        const QString bundled = r.filePath("bundled"), user = r.filePath("user");
        const QString elsewhere = r.filePath("elsewhere"), cache = r.filePath("cache");
        QVERIFY(Write(bundled + "/qe/26-Fe.qe", "bundled iron"));
        QVERIFY(Write(bundled + "/qec/Air, dry.qec", "bundled air"));
        QVERIFY(Write(user + "/qec/Ice.qec", "my ice"));
        QVERIFY(Write(user + "/qe/02-He.qe", "my helium"));
        QVERIFY(Write(elsewhere + "/.complete", ""));
        QVERIFY(Write(elsewhere + "/qec/Kept.qec", "kept"));
        const QString first = CachedMergedTablesView(bundled, user, cache);
        QVERIFY(!first.isEmpty());
        // unheld views whose qe is a link to the user's folder, whose qec holds a link to one,
        // and a link named as a view to a folder that looks like one; then an old half-made one
        const QString a = cache + "/cccccccccccccccccccc", b = cache + "/dddddddddddddddddddd";
        QVERIFY(Link(user + "/qe", a + "/qe") && Write(a + "/.complete", ""));
        QVERIFY(Link(user + "/qec", b + "/qec/linked") && Write(b + "/.complete", ""));
        QVERIFY(Link(elsewhere, cache + "/eeeeeeeeeeeeeeeeeeee"));
        QVERIFY(Link(user + "/qec", cache + "/building-Zz9y/qec"));
        QVERIFY(Link(user + "/qe", cache + "/building-Zz9y/qe/linked"));
        QVERIFY(Age(cache + "/building-Zz9y"));
        const QStringList targets{bundled, user, elsewhere};
        const auto tables = Snapshot(targets);
        QCOMPARE(tables.size(), 6);

        QVERIFY(Write(user + "/qec/Steam.qec", "my steam"));
        const QString second = CachedMergedTablesView(bundled, user, cache);
        QVERIFY(!second.isEmpty());
        QStringList left{QFileInfo(second).fileName(), "eeeeeeeeeeeeeeeeeeee"};
        left.sort();
        QCOMPARE(QDir(cache).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name),
                 left);
        auto after = Snapshot(targets);
        after.remove(user + "/qec/Steam.qec");
        QCOMPARE(after, tables);
    }

    // Started away from any tables with tables of the user's own, the program saves where it was
    // started, never in its view; a file saved in a view anyway (or left there by an older
    // version) outlives the view's pruning once a table is added, and the view is reported once.
    void savedFilesOutliveTheViews() {
        QTemporaryDir root;
        const QDir r(root.path());
        QVERIFY(Write(r.filePath("prefix/tables/qe/26-Fe.qe"), "bundled iron"));
        QVERIFY(Write(r.filePath("user/qec/Ice.qec"), "my ice"));
        QVERIFY(r.mkpath("here") && r.mkpath("prefix/bin"));
        QVERIFY(QDir::setCurrent(r.filePath("here")));
        const QString exe = r.filePath("prefix/bin");
        platform::SetSaveStartFolder(QDir::currentPath(), FoldersNotToSaveIn(exe));
        const QString view = WindowTablesFolder(exe, r.filePath("user"));
        QVERIFY(view.startsWith(cacheHome_->path()));
        QCOMPARE(QDir::current().canonicalPath(), QDir(r.filePath("here")).canonicalPath());
        platform::SetSaveFileChooser([](const QString&, const QString& suggested) {
            return QDir(platform::SaveFolder()).filePath(suggested);
        });
        const QString saved = platform::ChooseSaveFile(nullptr, "Save", "IRON.csv", "");
        platform::SetSaveFileChooser(nullptr);
        QCOMPARE(QFileInfo(saved).absolutePath(), QDir(r.filePath("here")).canonicalPath());
        QString error;
        QVERIFY(platform::WriteFileAtomically(saved, "energy,total\n", error));
        QVERIFY(Write(view + "/IRON.csv", "saved in the view"));
        QVERIFY(Write(view + "/qec/notes.txt", "notes"));

        QVERIFY(Write(r.filePath("user/qec/Steam.qec"), "my steam"));
        QString again;
        const QByteArray said = StandardError([&] {
            again = WindowTablesFolder(exe, r.filePath("user"));
            PruneTablesViews(QFileInfo(view).path(), QFileInfo(again).fileName());
        });
        QVERIFY(!again.isEmpty() && again != view);
        QCOMPARE(Read(saved), QByteArray("energy,total\n"));
        QCOMPARE(Read(view + "/IRON.csv"), QByteArray("saved in the view"));
        QCOMPARE(Read(view + "/qec/notes.txt"), QByteArray("notes"));
        // left as it was: its links and its mark too
        QCOMPARE(Read(view + "/qec/Ice.qec"), QByteArray("my ice"));
        QVERIFY(QFileInfo::exists(view + "/.complete"));
        QCOMPARE(said.count("left the table view"), 1);
        QVERIFY2(said.contains(QFile::encodeName(view)), said.constData());
    }

    // Save dialogs start where the program was started unless that is one of its own folders,
    // else in the documents folder, else at home; then in the folder saved in last.
    void saveDialogsStartWhereTheProgramWasStarted_data() {
        QTest::addColumn<QString>("startedIn");  // under the temporary root
        QTest::addColumn<bool>("documents");     // the home folder has a Documents folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("a folder of the user's") << "work" << true << "work";
        QTest::newRow("the installed tables")
            << "prefix/share/alpharange/tables/qec" << true << "home/Documents";
        QTest::newRow("the built tables, no documents") << "prefix/tables" << false << "home";
        QTest::newRow("a view") << "cache/alpharange/tables-views/0123456789abcdef0123" << false
                                << "home";
        QTest::newRow("gone") << "work/gone" << false << "home";
    }
    void saveDialogsStartWhereTheProgramWasStarted() {
        QFETCH(QString, startedIn);
        QFETCH(bool, documents);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QDir r(root.path());
        for (const char* folder :
             {"work", "other", "home", "config", "prefix/bin", "prefix/share/alpharange/tables/qec",
              "prefix/tables/qe", "cache/alpharange/tables-views/0123456789abcdef0123"})
            QVERIFY(r.mkpath(folder));
        if (documents) QVERIFY(r.mkpath("home/Documents"));
        qputenv("HOME", QFile::encodeName(r.filePath("home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(r.filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(r.filePath("cache")));
        platform::SetSaveStartFolder(r.filePath(startedIn),
                                     FoldersNotToSaveIn(r.filePath("prefix/bin")));
        QCOMPARE(platform::SaveFolder(), QDir(r.filePath(expected)).canonicalPath());
        platform::SetSaveFileChooser(
            [&](const QString&, const QString& name) { return r.filePath("other/" + name); });
        platform::ChooseSaveFile(nullptr, "Save", "IRON.csv", "");
        platform::SetSaveFileChooser(nullptr);
        QCOMPARE(platform::SaveFolder(), r.filePath("other"));
    }
};

QTEST_GUILESS_MAIN(TablesFolderTest)
#include "tables_folder_test.moc"
