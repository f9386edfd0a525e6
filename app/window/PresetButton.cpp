/*
 * Draws a preset as a tile with its name above its lens caption, and applies the preset when
 * clicked. The mouse, the keyboard and assistive technologies all end in the same two signals,
 * clicked and customContextMenuRequested, so each action is written once. Saving over the preset
 * goes straight to the camera, while deleting is only asked for through deleteAsked.
 */
#include "PresetButton.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include "Format.h"
#include "TileButtonStyle.h"
#include "platform/Accessibility.h"
#include "platform/Icons.h"

namespace {

// A tile to assistive technologies: a button named by its preset, described
// by its lens, that presses and opens its menu like the mouse and keys do.
class PresetTileAccessible : public QAccessibleWidget {
  public:
    explicit PresetTileAccessible(PresetButton* tile)
        : QAccessibleWidget(tile, QAccessible::Button) {}
    QStringList actionNames() const override {
        return {pressAction(), showMenuAction(), setFocusAction()};
    }
    // Goes through the tile's click and menu signal, so a screen reader runs the same code as the
    // mouse. Names not handled here, such as setting the focus, go to the base class.
    void doAction(const QString& name) override {
        auto* tile = static_cast<PresetButton*>(widget());
        if (name == pressAction())
            tile->click();
        else if (name == showMenuAction())
            emit tile->customContextMenuRequested(tile->rect().center());
        else
            QAccessibleWidget::doAction(name);
    }
};

// Qt offers this factory objects of other classes too; null tells it to look elsewhere.
QAccessibleInterface* presetTileFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("PresetButton")) return nullptr;
    return new PresetTileAccessible(static_cast<PresetButton*>(object));
}

}  // namespace

PresetButton::PresetButton(Camera& camera, Preset preset, QWidget* parent)
    : QAbstractButton(parent), camera_(camera), preset_(std::move(preset)) {
    // A static local is initialised once, so the factory is installed with the first tile and not
    // again for each later one.
    static const bool factory = (QAccessible::installFactory(presetTileFactory), true);
    (void)factory;
    setAccessibleName(displayName());
    if (preset_.lens) setAccessibleDescription(caption());
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { camera_.apply(preset_); });
    // The menu's actions are made when first asked for: a folder of
    // thousands of presets must not cost thousands of menus.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The signal carries a point in the tile's coordinates, the menu wants one on the screen.
        // The actions belong to the tile and outlive the menu.
        QMenu::exec(menuActions(), mapToGlobal(at), nullptr, this);
    });
}

QList<QAction*> PresetButton::menuActions() {
    // The tile's own action list serves as the cache: empty means not made yet, and later calls
    // return the same actions.
    if (!actions().isEmpty()) return actions();
    auto* save = new QAction(tr("Save Current Shot as \u201C%1\u201D").arg(preset_.name), this);
    connect(save, &QAction::triggered, this, [this] { camera_.overwritePreset(preset_); });
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    auto* remove = new QAction(platform::symbol(QStringLiteral("trash"), QColor(0xd7, 0x26, 0x1e)),
                               tr("Delete \u201C%1\u201D").arg(preset_.name), this);
    remove->setProperty("destructive", true);
    connect(remove, &QAction::triggered, this, &PresetButton::deleteAsked);
    addActions({save, separator, remove});
    return actions();
}

void PresetButton::keyPressEvent(QKeyEvent* event) {
    // Shift+F10 opens the context menu, as the Menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // There is no pointer position to go by, so the menu opens at the tile's centre.
        emit customContextMenuRequested(rect().center());
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

static QString displayNameOf(const Preset& preset) {
    return capitalized(preset.name);
}

static QString captionOf(const Preset& preset) {
    return preset.lens ? Format::lens(*preset.lens) : QStringLiteral(" ");
}

QString PresetButton::displayName() const {
    return displayNameOf(preset_);
}

QString PresetButton::caption() const {
    return captionOf(preset_);
}

// Needs no tile, only a preset and a font. The 16 exceeds the 8 that paintEvent takes off for its
// insets: a text 100 wide asks for 116 and gets 108 to be drawn in, so the name is not elided at
// this width. A short text falls back to the standard tile width.
int PresetButton::widthFor(const Preset& preset, const QFont& font) {
    int text = std::max(
        QFontMetrics(TileButtonStyle::headline(font)).horizontalAdvance(displayNameOf(preset)),
        QFontMetrics(TileButtonStyle::caption(font)).horizontalAdvance(captionOf(preset)));
    return std::max(TileButtonStyle::size(font).width(), text + 16);
}

// As wide as its name and caption need, so the grid can give it that.
QSize PresetButton::sizeHint() const {
    return {widthFor(preset_, font()), TileButtonStyle::size(font()).height()};
}

void PresetButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TileButtonStyle::paint(painter, rect(), palette(), isEnabled(), isDown());
    QFontMetrics top(TileButtonStyle::headline(font())), bottom(TileButtonStyle::caption(font()));
    // Name and caption are centred as one block with a gap of 2: heights 20 and 14 make 36, so in
    // a tile 60 high the name starts at 12.
    int block = top.height() + 2 + bottom.height();
    int y = (height() - block) / 2;
    QRect nameRect(4, y, width() - 8, top.height());
    painter.setFont(TileButtonStyle::headline(font()));
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(nameRect, Qt::AlignCenter,
                     top.elidedText(displayName(), Qt::ElideRight, nameRect.width()));
    painter.setFont(TileButtonStyle::caption(font()));
    painter.setPen(secondaryColor(palette()));
    painter.drawText(QRect(4, y + top.height() + 2, width() - 8, bottom.height()), Qt::AlignCenter,
                     caption());
    // Painted last, so the focus mark is not covered by the background or the text.
    TileButtonStyle::paintFocus(painter, *this);
}
