/*
 * The editor's main window: the material's rollout in a scroll area on the left, the progressive
 * preview and its sample options on the right, and File and Edit menus. Each action that changes
 * the material or the sample scene stops the renderer first, because the render threads read both.
 * An action that replaces the session's rollout deletes the RolloutView, builds a new one and
 * restarts the preview. Frames come back from render threads through a queued call and are shown
 * only if their generation is still current. New, Open and closing the window ask about unsaved
 * changes first through maybeSave.
 */
#include "apps/tavro-editor/EditorWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include "apps/tavro-editor/PreviewView.h"
#include "apps/tavro-editor/RolloutView.h"

namespace {

// Used by both the open and save dialogs; on save the suffix is appended when the user types none.
constexpr const char* kSceneFileFilter = "Tavro scenes (*.tvs);;All files (*)";
constexpr const char* kSceneSuffix = "tvs";
// Height of the rollout's title bar in pixels.
constexpr int kRolloutTitleHeight = 20;
// Left and right margin of the row of sample options under the preview, in pixels.
constexpr int kSampleOptionsIndent = 8;
// Room a vertical scroll bar takes beside the rollout, in pixels.
constexpr int kScrollBarRoom = 16;

QString fromWide(const std::wstring& s) {
    return QString::fromStdWString(s);
}

}  // namespace

EditorWindow::EditorWindow(std::unique_ptr<EditorSession> session,
                           const ProgressiveSettings& settings, QWidget* parent)
    : QMainWindow(parent),
      session_(std::move(session)),
      settings_(settings),
      scene_(kPreviewSide, kPreviewSide, SampleObject::Sphere),
      renderer_(settings, [this](std::uint64_t generation, int) {
          // From a render thread: the frame is shown on the user interface thread, and the
          // event is dropped with the window should it close first.
          QMetaObject::invokeMethod(
              this, [this, generation] { showFrame(generation); }, Qt::QueuedConnection);
      }) {
    // Checker, to match the checkbox's initial checked state.
    setSampleBackground(true);
    scene_.setEnvironment(settings_.environment);

    // Child widgets are parented to `central`, so Qt deletes them with the window.
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);

    auto* rolloutColumn = new QVBoxLayout;
    rolloutColumn->setSpacing(0);
    rolloutTitle_ = new QLabel(central);
    rolloutTitle_->setObjectName(QStringLiteral("rolloutTitle"));
    rolloutTitle_->setFixedHeight(kRolloutTitleHeight);
    rolloutTitle_->setAlignment(Qt::AlignCenter);
    rolloutColumn->addWidget(rolloutTitle_);
    rolloutArea_ = new QScrollArea(central);
    rolloutArea_->setFrameShape(QFrame::NoFrame);
    rolloutArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stretch 1 gives the scroll area all the height below the title.
    rolloutColumn->addWidget(rolloutArea_, 1);
    layout->addLayout(rolloutColumn);

    auto* previewColumn = new QVBoxLayout;
    preview_ = new PreviewView(kPreviewSide, central);
    previewColumn->addWidget(preview_);
    previewColumn->addLayout(buildSampleOptions(central));
    auto* hint = new QLabel(tr("Drop image files on a map button to assign them; right-click a "
                               "map button to clear it."),
                            central);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    previewColumn->addWidget(hint);
    previewColumn->addStretch(1);
    layout->addLayout(previewColumn);
    setCentralWidget(central);

    // Menus come before rebuildRollout because updateTitle, which it calls, uses undoAction_.
    buildMenus();
    rebuildRollout();
    restartPreview();
}

EditorWindow::~EditorWindow() {
    // The render threads stop before the members they read are destroyed.
    renderer_.stop();
    delete rolloutView_;  // before the session destroys the rollout it shows
    rolloutView_ = nullptr;
}

QLayout* EditorWindow::buildSampleOptions(QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(kSampleOptionsIndent, 0, kSampleOptionsIndent, 0);
    row->addWidget(new QLabel(tr("Sample"), parent));
    auto* object = new QComboBox(parent);
    // Each item's data holds the SampleObject as an int; the handler reads it back.
    object->addItem(tr("Sphere"), QVariant::fromValue(static_cast<int>(SampleObject::Sphere)));
    object->addItem(tr("Cube"), QVariant::fromValue(static_cast<int>(SampleObject::Cube)));
    object->addItem(tr("Plane"), QVariant::fromValue(static_cast<int>(SampleObject::Plane)));
    // activated fires only on a user choice, not on programmatic changes.
    connect(object, &QComboBox::activated, this, [this, object](int index) {
        renderer_.stop();  // the render threads read the scene
        scene_.setObject(static_cast<SampleObject>(object->itemData(index).toInt()));
        restartPreview();
    });
    row->addWidget(object);
    auto* checker = new QCheckBox(tr("Checker background"), parent);
    checker->setChecked(true);
    connect(checker, &QCheckBox::toggled, this, [this](bool on) {
        renderer_.stop();
        setSampleBackground(on);
        restartPreview();
    });
    row->addSpacing(kSampleOptionsIndent);
    row->addWidget(checker);
    row->addStretch(1);
    return row;
}

void EditorWindow::setSampleBackground(bool checker) {
    SampleBackground background;
    background.kind = checker ? BackgroundKind::Checker : BackgroundKind::Plain;
    scene_.setBackground(background);
}

void EditorWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    // Cancel in maybeSave, or a save that fails, leaves everything as it is.
    file->addAction(tr("&New"), QKeySequence::New, this, [this] {
        if (maybeSave()) newMaterial();
    });
    file->addAction(tr("&Open…"), QKeySequence::Open, this, [this] { openFromDialog(); });
    file->addAction(tr("&Save"), QKeySequence::Save, this, [this] { save(); });
    file->addAction(tr("Save &As…"), QKeySequence::SaveAs, this, [this] { saveFromDialog(); });
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    undoAction_ = edit->addAction(tr("&Undo"), QKeySequence::Undo, this, [this] { undo(); });
    // It stays disabled until updateTitle finds an undo level.
    undoAction_->setEnabled(false);
}

void EditorWindow::rebuildRollout() {
    // Deleting null is harmless, which the callers rely on after clearing rolloutView_.
    delete rolloutView_;
    rolloutView_ = new RolloutView(session_->rollout());
    // aboutToEdit and edited bracket each user action: the render stops and a snapshot is taken,
    // then endEdit decides whether the snapshot becomes an undo level.
    connect(rolloutView_, &RolloutView::aboutToEdit, this, [this] {
        renderer_.stop();
        session_->beginEdit();
    });
    connect(rolloutView_, &RolloutView::edited, this, [this] {
        session_->endEdit();
        // Restarted whatever the action did: aboutToEdit stopped the render.
        restartPreview();
        updateTitle();
    });
    rolloutArea_->setWidget(rolloutView_);
    // The area is as wide as the rollout plus room for the scroll bar, so nothing needs horizontal
    // scrolling.
    rolloutArea_->setFixedWidth(rolloutView_->width() + kScrollBarRoom);
    rolloutArea_->setMinimumHeight(rolloutView_->height());
    const HWND rollout = session_->rollout();
    // The title is the rollout window's text, or empty when there is no rollout.
    rolloutTitle_->setText(rollout ? fromWide(rollout->Text()) : QString());
    updateTitle();
}

void EditorWindow::restartPreview() {
    renderer_.stop();
    Mtl* mtl = session_->material();
    // With no material the preview stays stopped.
    if (!mtl) return;
    // The update runs here, with no render running; the render threads only shade.
    Interval valid = FOREVER;
    mtl->Update(0, valid);
    // -1 until the first frame of this render is shown.
    shownPasses_ = -1;
    preview_->setRestarted();
    renderer_.start(*mtl, scene_);
}

void EditorWindow::showFrame(std::uint64_t generation) {
    // Two checks are needed: the queued call may be older than the current render, and the frame
    // read may belong to another generation or still be empty.
    if (generation != renderer_.generation()) return;  // a render since superseded
    const PreviewFrame f = renderer_.frame();
    if (f.generation != generation || f.argb.empty()) return;
    // The QImage only wraps the frame's buffer, with 4 bytes per pixel per row; copy() gives the
    // preview pixels that outlive `f`.
    const QImage image(reinterpret_cast<const uchar*>(f.argb.data()), f.width, f.height,
                       f.width * 4, QImage::Format_ARGB32);
    preview_->setFrame(image.copy(), f.passes, settings_.maxPasses, f.samples);
    shownPasses_ = f.passes;
    emit previewShown(generation, f.passes);
}

void EditorWindow::updateTitle() {
    const QString file = session_->scenePath().empty()
                             ? tr("untitled")
                             : QFileInfo(QString::fromStdString(session_->scenePath())).fileName();
    // For example "Material #1 — untitled — TavroMtl Editor", with " *" after the file name once
    // the scene is modified.
    setWindowTitle(QStringLiteral("%1 — %2%3 — TavroMtl Editor")
                       .arg(fromWide(session_->materialName()), file,
                            session_->modified() ? QStringLiteral(" *") : QString()));
    // Refreshed with the title after each edit, open, save and undo.
    undoAction_->setEnabled(session_->canUndo());
}

void EditorWindow::newMaterial() {
    renderer_.stop();
    // The view goes before the session replaces the rollout it wraps.
    delete rolloutView_;
    rolloutView_ = nullptr;
    session_->newMaterial();
    rebuildRollout();
    restartPreview();
}

bool EditorWindow::openScene(const QString& path, const QString& which) {
    renderer_.stop();
    delete rolloutView_;
    rolloutView_ = nullptr;
    std::string error;
    const bool ok = session_->openScene(path.toStdString(), which.toStdString(), error);
    // The rollout is rebuilt even on failure, since the view was deleted; the session then still
    // shows its previous scene.
    rebuildRollout();
    restartPreview();
    if (!ok) reportError(tr("Could not open the scene"), error);
    return ok;
}

bool EditorWindow::saveSceneAs(const QString& path) {
    std::string error;
    const bool ok = session_->saveScene(path.toStdString(), error);
    // The title updates either way, clearing the " *" only on success.
    updateTitle();
    if (!ok) reportError(tr("Could not save the scene"), error);
    return ok;
}

bool EditorWindow::undo() {
    if (!session_->canUndo()) return false;
    renderer_.stop();
    delete rolloutView_;
    rolloutView_ = nullptr;
    session_->undo();
    rebuildRollout();
    restartPreview();
    return true;
}

void EditorWindow::openFromDialog() {
    if (!maybeSave()) return;
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open scene"), QString(), tr(kSceneFileFilter));
    if (!path.isEmpty()) openScene(path);
}

bool EditorWindow::save() {
    // With no path yet, Save acts as Save As.
    if (session_->scenePath().empty()) return saveFromDialog();
    return saveSceneAs(QString::fromStdString(session_->scenePath()));
}

bool EditorWindow::saveFromDialog() {
    QFileDialog dialog(this, tr("Save scene as"), QString(), tr(kSceneFileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(kSceneSuffix));
    // A cancelled dialog returns false, which maybeSave treats as not saved.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return saveSceneAs(dialog.selectedFiles().front());
}

bool EditorWindow::maybeSave() {
    if (!session_->modified()) return true;
    const auto answer = QMessageBox::warning(
        this, tr("Unsaved changes"), tr("The material has changed. Save the scene first?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Save goes on only if saving succeeds; Cancel or dismissing the box returns false.
    if (answer == QMessageBox::Save) return save();
    return answer == QMessageBox::Discard;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

void EditorWindow::reportError(const QString& what, const std::string& why) {
    statusBar()->showMessage(what + QStringLiteral(": ") + QString::fromStdString(why));
    // The status bar always shows the error; a message box appears only once the window is
    // visible, for example not when opening fails before the window is shown.
    if (isVisible()) QMessageBox::warning(this, what, QString::fromStdString(why));
}
