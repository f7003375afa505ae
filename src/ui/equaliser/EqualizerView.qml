pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Brevaly.Bridge
import Brevaly.Look
import Brevaly.Kit
import Brevaly.Equaliser

// The equaliser editor of one output device, compact (the panel) or detailed (the window). It lays out what
// its bridge gives; every handler makes one call. Only the band sliders follow the equaliser switch.
PanelCard {
    id: root

    required property AppModelBridge model
    required property string deviceID
    property bool detailed: false
    readonly property real padding: detailed ? 18 : 14
    readonly property EqualizerEditorBridge editor: bridge

    radius: 14
    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * padding

    EqualizerEditorBridge {
        id: bridge
        model: root.model
        deviceID: root.deviceID
        detailed: root.detailed
    }

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: 16

        // The switch and, in the panel, the way to the window.
        Item {
            width: column.width
            height: Math.max(enableSwitch.implicitHeight, moreButton.implicitHeight)

            PanelSwitch {
                id: enableSwitch
                objectName: "equaliserSwitch"
                anchors.verticalCenter: parent.verticalCenter
                showsLabel: true
                text: "均衡器"
                labelWeight: PanelTheme.semibold
                accessibilityTitle: "均衡器"
                checked: bridge.enabled
                onToggled: checked => bridge.setEnabled(checked)
            }
            PanelActionButton {
                id: moreButton
                objectName: "moreButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.detailed
                text: "更多设置"
                onClicked: bridge.openEqualizer()
            }
        }

        // The preset menu and "恢复平直".
        Item {
            width: column.width
            height: Math.max(presetButton.implicitHeight, flattenButton.implicitHeight)

            PanelBorderlessButton {
                id: presetButton
                objectName: "presetButton"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - flattenButton.width - 8)
                text: bridge.presetLabel
                pixelSize: 11
                color: PanelTheme.textPrimary
                onClicked: presetMenu.popup(presetButton)
            }
            PanelMenu {
                id: presetMenu
                objectName: "presetMenu"
                items: bridge.presetMenuItems
                onTriggered: value => bridge.choosePreset(value)
            }
            PanelBorderlessButton {
                id: flattenButton
                objectName: "flattenButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "恢复平直"
                pixelSize: 11
                onClicked: bridge.flatten()
            }
        }

        EqualizerResponseView {
            objectName: "responseView"
            visible: bridge.showsResponse
            width: column.width
            editor: bridge
        }

        Row {
            objectName: "conversionNotice"
            visible: bridge.showsConversionNotice
            width: column.width
            spacing: 12

            Text {
                width: parent.width - convertButton.width - parent.spacing
                text: "保留旧版五段音效。转换为十段会近似匹配原设置，可随时还原。"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 11
            }
            PanelActionButton {
                id: convertButton
                objectName: "convertButton"
                prominent: true
                text: "转换为十段"
                onClicked: bridge.requestConversion()
            }
        }

        Item {
            objectName: "axisCaption"
            visible: bridge.showsAxisCaption
            width: column.width
            height: axisLeft.implicitHeight

            Text {
                id: axisLeft
                text: "频率 · Hz"
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 10
            }
            Text {
                anchors.right: parent.right
                text: "增益 · dB"
                textFormat: Text.PlainText
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 10
            }
        }

        // The band row with the curve behind it.
        Item {
            id: bandArea

            property bool sliderHovered: false

            width: column.width
            height: bandRow.implicitHeight

            PointerHover {
                id: bandHover
                target: bandArea
            }
            PanelToolTip {
                objectName: "bandRowTip"
                hovered: bandHover.hovered && !bandArea.sliderHovered
                text: "曲线连接各频段增益；完整频率响应可在更多设置中查看。"
            }

            EqualizerBandCurve {
                objectName: "bandCurve"
                anchors.fill: parent
                source: bandRow
                active: bridge.enabled
            }

            Row {
                id: bandRow
                width: parent.width
                spacing: root.detailed ? 4 : 2

                Repeater {
                    id: bands
                    model: bridge.bands
                    delegate: Column {
                        id: band

                        required property int index
                        required property string label
                        required property double gain
                        required property string fieldText
                        required property int fieldRevision
                        required property string sliderLabel
                        required property string fieldAccessibleName

                        width: (bandRow.width - bandRow.spacing * (bands.count - 1)) / Math.max(bands.count, 1)
                        spacing: 8

                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: band.label
                            textFormat: Text.PlainText
                            color: PanelTheme.textSecondary
                            font.family: PanelTheme.monoFamily
                            font.pixelSize: root.detailed ? 11 : 10
                        }
                        EqualizerBandSlider {
                            id: slider
                            objectName: "bandSlider" + band.index
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 28
                            height: root.detailed ? 128 : 112
                            value: band.gain
                            label: band.sliderLabel
                            enabled: bridge.enabled
                            onMoved: value => bridge.setBand(band.index, value)

                            PointerHover {
                                id: sliderHover
                                target: slider
                                onHoveredChanged: bandArea.sliderHovered = sliderHover.hovered
                            }
                            // The slider's own value over the row's help.
                            PanelToolTip {
                                objectName: "bandSliderTip" + band.index
                                hovered: sliderHover.hovered
                                text: slider.toolTip
                            }
                        }
                        Item {
                            width: band.width
                            height: field.implicitHeight + 10

                            Rectangle {
                                anchors.fill: parent
                                radius: 5
                                antialiasing: true
                                color: PanelTheme.subdued
                                opacity: 0.5
                            }

                            TextInput {
                                id: field
                                objectName: "bandField" + band.index
                                anchors.centerIn: parent
                                width: parent.width - 4
                                horizontalAlignment: TextInput.AlignHCenter
                                // A raised revision shows the stored text again after a refused entry.
                                text: band.fieldRevision < 0 ? "" : band.fieldText
                                selectByMouse: true
                                color: PanelTheme.textPrimary
                                selectionColor: PanelTheme.accentSurface
                                font.family: PanelTheme.monoFamily
                                font.pixelSize: root.detailed ? 11 : 9
                                Accessible.role: Accessible.EditableText
                                Accessible.name: band.fieldAccessibleName
                                onEditingFinished: bridge.commitField(band.index, field.text)
                            }
                            // The field's title, shown while it is empty.
                            Text {
                                objectName: "bandFieldTitle" + band.index
                                anchors.fill: field
                                visible: field.text.length === 0
                                text: "dB"
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                color: PanelTheme.textSecondary
                                font: field.font
                                Accessible.ignored: true
                            }
                        }
                        PanelBorderlessButton {
                            objectName: "resetBand" + band.index
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: root.detailed
                            symbol: "arrow.counterclockwise"
                            pixelSize: 10
                            minimumHeight: 20
                            color: PanelTheme.textSecondary
                            help: "复位此频段"
                            accessibleName: "复位此频段"
                            onClicked: bridge.resetBand(band.index)
                        }
                    }
                }
            }
        }

        // Preamp and automatic headroom (ten bands, window only).
        Column {
            objectName: "preampSection"
            visible: bridge.showsPreamp
            width: column.width
            spacing: 10

            Row {
                width: parent.width
                spacing: 8

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "前级增益"
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 11
                }
                Slider {
                    id: preamp
                    objectName: "preampSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 65 - 60 - 2 * parent.spacing
                    from: -24
                    to: 12
                    value: bridge.preamp
                    Accessible.name: "前级增益"
                    onMoved: bridge.setPreamp(preamp.value)
                    // Released, it stands at the stored (snapped) value, also after a move that changed
                    // nothing: the binding again, evaluated at once.
                    onPressedChanged: if (!preamp.pressed) preamp.value = Qt.binding(() => bridge.preamp)

                    background: Rectangle {
                        x: preamp.leftPadding
                        y: preamp.topPadding + preamp.availableHeight / 2 - height / 2
                        width: preamp.availableWidth
                        height: 4
                        radius: 2
                        color: PanelTheme.subdued

                        Rectangle {
                            width: preamp.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: PanelTheme.accent
                        }
                    }
                    handle: Rectangle {
                        x: preamp.leftPadding + preamp.visualPosition * (preamp.availableWidth - width)
                        y: preamp.topPadding + preamp.availableHeight / 2 - height / 2
                        width: 14
                        height: 14
                        radius: 7
                        color: PanelTheme.controlBackground
                        border.width: 1
                        border.color: PanelTheme.accent
                    }
                }
                Text {
                    objectName: "preampText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 65
                    horizontalAlignment: Text.AlignHCenter
                    text: bridge.preampText
                    textFormat: Text.PlainText
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.monoFamily
                    font.pixelSize: 11
                }
            }
            Item {
                width: parent.width
                height: headroom.implicitHeight

                PanelCheckbox {
                    id: headroom
                    objectName: "headroomCheckbox"
                    showsLabel: true
                    text: "自动增益补偿"
                    pixelSize: 11
                    checked: bridge.headroom
                    onToggled: checked => bridge.setHeadroom(checked)
                }
                Text {
                    objectName: "compensationText"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: bridge.compensationText
                    textFormat: Text.PlainText
                    color: PanelTheme.textSecondary
                    font.family: PanelTheme.monoFamily
                    font.pixelSize: 10
                }
            }
        }

        PanelBorderlessButton {
            objectName: "revertButton"
            visible: bridge.showsRevert
            text: "还原转换前的五段配置"
            pixelSize: 11
            onClicked: bridge.revertConversion()
        }

        // Saving, picking, renaming and deleting user presets (window only).
        Column {
            objectName: "presetControls"
            visible: bridge.showsPresetControls
            width: column.width
            spacing: 10

            Rectangle {
                width: parent.width
                height: 0.5
                color: PanelTheme.separator
            }
            Row {
                width: parent.width
                spacing: 8

                PanelTextField {
                    objectName: "presetNameField"
                    width: parent.width - saveButton.width - parent.spacing
                    placeholder: "预设名称"
                    text: bridge.presetName
                    onEdited: text => bridge.setPresetName(text)
                }
                PanelActionButton {
                    id: saveButton
                    objectName: "savePresetButton"
                    text: "保存当前音效"
                    enabled: bridge.canSavePreset
                    onClicked: bridge.savePreset()
                }
            }
            Row {
                visible: bridge.hasUserPresets
                spacing: 8

                PanelActionButton {
                    id: manageButton
                    objectName: "managePresetsButton"
                    text: "管理我的预设"
                    onClicked: userMenu.popup(manageButton)
                }
                PanelMenu {
                    id: userMenu
                    objectName: "userPresetMenu"
                    items: bridge.userPresetMenuItems
                    onTriggered: value => bridge.pickPreset(value)
                }
                PanelActionButton {
                    objectName: "renamePresetButton"
                    text: "重命名"
                    enabled: bridge.canRenamePreset
                    onClicked: bridge.renamePreset()
                }
                PanelActionButton {
                    objectName: "deletePresetButton"
                    text: "删除"
                    destructive: true
                    enabled: bridge.canDeletePreset
                    onClicked: bridge.deletePreset()
                }
            }
            Text {
                objectName: "presetFeedback"
                visible: bridge.presetFeedback.length > 0
                width: parent.width
                text: bridge.presetFeedback
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PanelTheme.textSecondary
                font.family: PanelTheme.fontFamily
                font.pixelSize: 11
            }
        }
    }

    // The conversion alert, inside the editor's window.
    Item {
        objectName: "conversionAlert"
        anchors.fill: parent
        visible: bridge.confirmsConversion
        focus: visible
        Keys.onEscapePressed: bridge.cancelConversion()

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: PanelTheme.background
            opacity: 0.7
        }
        MouseArea {
            anchors.fill: parent
        }

        // The alert stands on the window's background, so nothing behind it shows through its card.
        Rectangle {
            anchors.fill: alertCard
            radius: alertCard.radius
            antialiasing: true
            color: PanelTheme.background
        }
        PanelCard {
            id: alertCard
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 320)
            height: alertColumn.implicitHeight + 32

            Column {
                id: alertColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 10

                Text {
                    width: parent.width
                    text: "转换为十段均衡器？"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: PanelTheme.textPrimary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 13
                    font.weight: PanelTheme.semibold
                }
                Text {
                    width: parent.width
                    text: "十段中心频率与旧版不同，转换后听感可能变化。原五段配置会保留，可随时还原。"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: PanelTheme.textSecondary
                    font.family: PanelTheme.fontFamily
                    font.pixelSize: 11
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8

                    PanelActionButton {
                        objectName: "cancelConversionButton"
                        text: "取消"
                        onClicked: bridge.cancelConversion()
                    }
                    PanelActionButton {
                        objectName: "confirmConversionButton"
                        prominent: true
                        text: "转换"
                        onClicked: bridge.confirmConversion()
                    }
                }
            }
        }
    }
}
