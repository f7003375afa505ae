pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Panel
import Brevaly.Updates

// The panel's main screen: the header (the mark, the scene menu and the panel's buttons on the mixer; the
// back button and the page's title on a page) over one scrolling column that holds the update badge, the
// error banner, the connection notice, the automation row and the page: the mixer, an application's page
// or an output's effects page. The scroll bar lies over the column, so the column's height never depends
// on the panel's. It reports the natural heights of header and column; the panel follows. Esc and
// command-[ go back from a page; on the mixer Esc is left to the window, which hides the panel.
Item {
    id: root

    required property PanelBridge panel
    required property AppModelBridge modelBridge
    readonly property MainPanelBridge main: root.panel.mainPanel
    // What the update badge shows of the update driver.
    property UpdateScreenState updates: UpdateScreenState {}
    property bool showAppIcons: true
    property string iconStyle: "brevaly"
    // The glass host's corner radius: the header's tint keeps inside it.
    property real cornerRadius: 14

    readonly property bool compact: root.main.compact
    readonly property bool onMixer: root.main.onMixer
    readonly property real columnInset: root.onMixer ? 16 : 14
    readonly property real columnTop: root.onMixer ? (root.compact ? 8 : 12) : 8
    readonly property real columnBottom: root.onMixer ? (root.compact ? 8 : 12) : 14
    readonly property real columnHeight: column.implicitHeight + root.columnTop + root.columnBottom

    objectName: "mainPanel"
    focus: true

    function openSettings(section: string, tab: string) {
        root.main.openSettings(section, tab);
    }

    // Scrolls the column from the top the least that shows the item whole (its top when it is taller).
    // Measured from the top, not from where the last try left it: the panel may still grow after it.
    function reveal(item: Item) {
        if (item === null)
            return;
        const top = item.mapToItem(column, 0, 0).y + root.columnTop;
        const y = Math.max(0, top + item.height - scroll.height);
        scroll.contentY = Math.min(y, top);
    }

    // After an application's page closed: its mixer row, once the mixer is laid out again and the panel
    // has taken its new height; until the user scrolls or another page opens.
    property string rowToReveal
    function takeReturningRow() {
        root.rowToReveal = root.main.takeRowToReveal();
        root.revealReturningRow();
    }
    function revealReturningRow() {
        if (root.rowToReveal.length > 0 && root.main.onMixer)
            root.reveal(mixer.row(root.rowToReveal));
    }

    function reportHeights() {
        root.main.reportHeights(header.implicitHeight, root.columnHeight);
    }

    Keys.onEscapePressed: event => event.accepted = root.main.escape()

    Shortcut {
        sequence: "Ctrl+["
        enabled: !root.onMixer
        onActivated: root.main.back()
    }

    Shortcut {
        sequence: "Ctrl+,"
        onActivated: root.openSettings("通用", "显示的设备")
    }

    readonly property int pageChanges: root.main.pageChanges
    onPageChangesChanged: {
        // Every page starts at the top.
        root.rowToReveal = "";
        scroll.contentY = 0;
        if (root.main.onMixer)
            Qt.callLater(root.takeReturningRow);
    }

    onColumnHeightChanged: root.reportHeights()
    Component.onCompleted: root.reportHeights()

    // ---- Header ----
    Item {
        id: header
        objectName: "panelHeader"
        width: root.width
        implicitHeight: headerRow.implicitHeight + headerRow.topInset + headerRow.bottomInset
        height: implicitHeight
        // The tint's rounded top keeps within the glass; its lower part is cut square.
        clip: true
        onImplicitHeightChanged: root.reportHeights()

        Rectangle {
            objectName: "headerTint"
            visible: root.onMixer
            width: parent.width
            height: parent.height + root.cornerRadius
            radius: root.cornerRadius
            color: PanelTheme.background
            opacity: 0.12
        }

        Rectangle {
            objectName: "headerHairline"
            visible: root.onMixer
            anchors.bottom: parent.bottom
            width: parent.width
            height: 0.5
            color: PanelTheme.border
            // Never an opaque node: the software renderer then leaves the panel's clear corners black.
            opacity: 0.999
        }

        RowLayout {
            id: headerRow

            readonly property real topInset: root.compact ? 8 : root.onMixer ? 10 : 12
            readonly property real bottomInset: root.onMixer ? (root.compact ? 8 : 10) : 4

            x: 16
            y: topInset
            width: parent.width - 32
            spacing: 8

            // Mixer: the mark, the name and the scene menu.
            Rectangle {
                objectName: "panelMark"
                visible: root.onMixer
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                radius: 8
                antialiasing: true
                color: PanelTheme.accentSurface
                Accessible.ignored: true

                PanelSymbol {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    name: "waveform"
                    bold: true
                    color: PanelTheme.accent
                }
            }

            Text {
                objectName: "panelName"
                visible: root.onMixer
                text: "Brevaly"
                textFormat: Text.PlainText
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 16
                font.weight: PanelTheme.semibold
                Layout.minimumWidth: implicitWidth
            }

            // A page: back and the title.
            PanelIconButton {
                objectName: "backButton"
                visible: !root.onMixer
                symbol: "chevron.left"
                help: "返回音量面板"
                onClicked: root.main.back()
            }

            Text {
                id: pageTitle
                objectName: "pageTitle"
                visible: !root.onMixer
                text: root.main.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: PanelTheme.textPrimary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 15
                font.weight: PanelTheme.semibold
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
                Accessible.name: text

                PointerHover {
                    id: titleHover
                    target: pageTitle
                }

                PanelToolTip {
                    text: pageTitle.text
                    hovered: titleHover.hovered
                }
            }

            Item {
                visible: root.onMixer
                Layout.fillWidth: true
            }

            SceneMenu {
                objectName: "sceneMenu"
                visible: root.main.showsSceneMenu
                scenes: root.panel.scenes
                Layout.maximumWidth: 110
                onManage: root.openSettings("场景", "显示的设备")
            }

            // Every page: compact mode, settings, a divider and quit.
            RowLayout {
                spacing: 4

                PanelIconButton {
                    objectName: "compactButton"
                    symbol: root.main.compactSymbol
                    active: root.compact
                    help: root.main.compactHelp
                    accessibleName: root.main.compactAccessibleName
                    accessibleValue: root.main.compactAccessibleValue
                    onClicked: root.main.toggleCompact()
                }

                PanelIconButton {
                    objectName: "settingsButton"
                    symbol: "gearshape"
                    help: "设置、设备与场景"
                    accessibleName: "打开设置窗口"
                    onClicked: root.openSettings("通用", "显示的设备")
                }

                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 16
                    Layout.leftMargin: 2
                    Layout.rightMargin: 2
                    color: PanelTheme.separator
                    opacity: 0.999
                }

                PanelIconButton {
                    objectName: "quitButton"
                    symbol: "power"
                    warning: true
                    help: "退出 Brevaly"
                    onClicked: root.main.quit()
                }
            }
        }
    }

    // ---- The scrolling column ----
    Flickable {
        id: scroll
        objectName: "panelScroll"
        y: header.height
        width: root.width
        height: Math.max(0, root.height - header.height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: root.columnHeight
        onHeightChanged: root.revealReturningRow()
        onContentHeightChanged: root.revealReturningRow()
        onMovementStarted: root.rowToReveal = ""
        ScrollBar.vertical: ScrollBar {
            objectName: "panelScrollBar"
            policy: scroll.contentHeight > scroll.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            objectName: "panelColumn"
            x: root.columnInset
            y: root.columnTop
            width: scroll.width - 2 * root.columnInset
            spacing: root.compact ? 8 : 12

            PanelUpdateBadge {
                objectName: "updateBadge"
                updates: root.updates
                Layout.fillWidth: true
            }

            // The error banner.
            Rectangle {
                objectName: "errorBanner"
                visible: root.main.hasError
                Layout.fillWidth: true
                implicitHeight: bannerRow.implicitHeight + 24
                radius: 12
                antialiasing: true
                color: PanelTheme.warningSurface

                RowLayout {
                    id: bannerRow
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8

                    // The row is top-aligned: each item fills its height and draws at its top, so a message of
                    // several lines keeps the symbol and the close button beside its first line.
                    Item {
                        implicitWidth: 14
                        implicitHeight: 14
                        Layout.fillHeight: true

                        PanelSymbol {
                            width: 14
                            height: 14
                            name: "exclamationmark.circle.fill"
                            color: PanelTheme.warning
                        }
                    }

                    TextEdit {
                        objectName: "errorText"
                        text: root.main.errorMessage
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        color: PanelTheme.textPrimary
                        selectionColor: PanelTheme.accentSurface
                        selectedTextColor: PanelTheme.textPrimary
                        font.family: PanelTheme.fontFamily
                        font.pixelSize: 11
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.fillHeight: true
                    }

                    Item {
                        implicitWidth: closeError.implicitWidth
                        implicitHeight: closeError.implicitHeight
                        Layout.fillHeight: true

                        PanelIconButton {
                            id: closeError
                            objectName: "closeErrorButton"
                            symbol: "xmark"
                            help: "关闭提示"
                            onClicked: root.main.closeError()
                        }
                    }
                }
            }

            DeviceConnectionNoticeView {
                visible: root.panel.notice.shown
                Layout.fillWidth: true
                title: root.panel.notice.title
                message: root.panel.notice.message
                retryTitle: root.panel.notice.retryTitle
                detail: root.panel.notice.detail
                onRetry: root.panel.notice.retry()
                onOpenBluetoothSettings: root.panel.notice.openBluetoothSettings()
                onDismiss: root.panel.notice.dismiss()
            }

            AutomationStatusView {
                objectName: "automationStatus"
                visible: root.panel.automation.showsCall || root.panel.automation.showsNotice
                status: root.panel.automation
                spacing: column.spacing
                Layout.fillWidth: true
            }

            MixerView {
                id: mixer
                objectName: "mixerView"
                visible: root.onMixer
                panel: root.panel
                showAppIcons: root.showAppIcons
                iconStyle: root.iconStyle
                Layout.fillWidth: true
                onEffects: bookmarkID => root.main.openEffects(bookmarkID)
                onOpenApp: appID => root.main.openApp(appID)
                onManageDevices: root.openSettings("设备", "显示的设备")
            }

            // An application's page, made anew with its bridge each time it opens.
            Repeater {
                model: root.main.appDetail !== null ? [root.main.appDetail] : []

                delegate: AppDetailView {
                    required property AppDetailBridge modelData

                    detail: modelData
                    iconStyle: root.iconStyle
                    Layout.fillWidth: true
                    onManageDevices: root.openSettings("设备", "显示的设备")
                    onOpenMulti: root.openSettings("设备", "多输出")
                }
            }

            // An output's effects page, likewise: the editor starts afresh.
            Repeater {
                model: root.main.effects !== null ? [root.main.effects] : []

                delegate: OutputEffectsView {
                    required property OutputEffectsBridge modelData

                    model: root.modelBridge
                    effects: modelData
                    Layout.fillWidth: true
                }
            }
        }
    }
}
