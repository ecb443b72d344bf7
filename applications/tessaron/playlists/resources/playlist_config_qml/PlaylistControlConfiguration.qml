import QtQuick 2.8
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import QtGraphicalEffects 1.0
import QtQml.Models 2.2

Rectangle {
    id: playlistControlConfiguration

    SystemPalette {
        id: systemPalette
    }
    color: playlistOverrideItem.backgroundColour

    signal buttonClicked(int playlistId)
    signal moveButton(int playlistIdx, int targetPlaylistIdx)
    signal previousPage()
    signal nextPage()

    readonly property bool selecting: playlistOverrideItem.editMode && !playlistOverrideItem.dragAllowed

    onSelectingChanged: {
        if (!selecting)
            selectionModel.clearSelection()
    }

    Image {
        anchors.fill: parent
        source: playlistOverrideItem.backgroundImageSource
        fillMode: Image.Stretch
        // A file replaced under the same name is read again.
        cache: false
    }

    GridView {
        id: grid
        objectName: "grid"
        anchors.left: parent.left
        anchors.top: parent.top
        width: parent.width
        height: parent.height * 3 / 4
        cellHeight: height / Math.max(1, playlistOverrideItem.rowCount)
        cellWidth: width / Math.max(1, playlistOverrideItem.columnCount)
        interactive: false

        model: DelegateModel {
            id: visualModel
            model: playlistModel

            delegate: MouseArea {
                id: playlistDelegate
                objectName: "playlistDelegate"
                property int initialIndex: -1
                property int visualIndex: DelegateModel.itemsIndex
                property bool feedbackShown: !playlistOverrideItem.editMode && !playlistOverrideItem.dragAllowed
                                             && (model.running || buttonTimer.running)
                property bool selected: selectionModel.hasSelection
                                        && selectionModel.isSelected(playlistModel.index(index, 0))
                width: grid.cellWidth
                height: grid.cellHeight
                enabled: playlistOverrideItem.dragAllowed
                drag.target: gridButton

                onPressed: initialIndex = visualIndex
                onReleased: {
                    gridButton.Drag.drop()
                    initialIndex = -1
                }

                Connections {
                    target: selectionModel
                    function onSelectionChanged() {
                        playlistDelegate.selected = selectionModel.isSelected(playlistModel.index(index, 0))
                    }
                }

                Timer {
                    id: buttonTimer
                    interval: 500
                    repeat: false
                }

                Button {
                    id: gridButton
                    objectName: "gridButton"
                    property int playlistId: model.objectId
                    Accessible.name: model.display
                    width: grid.cellWidth - playlistOverrideItem.gridSpacing
                    height: grid.cellHeight - playlistOverrideItem.gridSpacing
                    anchors.horizontalCenter: playlistDelegate.drag.active ? undefined : parent.horizontalCenter
                    anchors.verticalCenter: playlistDelegate.drag.active ? undefined : parent.verticalCenter
                    enabled: !playlistOverrideItem.dragAllowed
                    Drag.active: playlistDelegate.drag.active
                    Drag.source: playlistDelegate
                    Drag.hotSpot.x: width / 2
                    Drag.hotSpot.y: height / 2

                    style: ButtonStyle {
                        background: Rectangle {
                            border.color: "darkgray"
                            radius: 12
                            color: playlistDelegate.feedbackShown ? Qt.darker(model.colour, 1.5) : model.colour
                        }
                        label: Item {}
                    }

                    onClicked: {
                        buttonTimer.restart()
                        playlistControlConfiguration.buttonClicked(model.objectId)
                    }

                    Image {
                        id: buttonImage
                        anchors.fill: parent
                        source: "image://playlist_button/" + (playlistDelegate.selected ? "checked" : "not_checked")
                                + model.imageSource
                        sourceSize.width: width
                        sourceSize.height: height
                        // The software renderer draws no shader effects: the image shows as it is.
                        visible: GraphicsInfo.api === GraphicsInfo.Software
                    }

                    GammaAdjust {
                        anchors.fill: buttonImage
                        source: buttonImage
                        visible: buttonImage.status === Image.Ready && GraphicsInfo.api !== GraphicsInfo.Software
                        gamma: playlistDelegate.feedbackShown ? 0.5 : 1.0
                    }

                    Text {
                        anchors.fill: parent
                        anchors.margins: 6
                        text: model.display
                        color: model.textColour
                        font.pointSize: Math.max(1, playlistOverrideItem.fontSize)
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                    }

                    // The button that keys would press shows it, as every focusable control does.
                    Rectangle {
                        objectName: "focusMark"
                        anchors.fill: parent
                        radius: 12
                        color: "transparent"
                        border.width: 3
                        border.color: Qt.darker(systemPalette.highlight, 1.6)
                        visible: gridButton.activeFocus
                    }

                    Text {
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: 5
                        anchors.bottomMargin: 5
                        text: model.position
                        color: model.textColour
                        font.pointSize: Math.max(1, playlistOverrideItem.fontSize)
                        visible: playlistDelegate.feedbackShown
                    }

                    MouseArea {
                        anchors.fill: parent
                        enabled: playlistControlConfiguration.selecting
                        visible: enabled
                        onClicked: {
                            var row = playlistModel.index(index, 0)
                            if (mouse.modifiers & Qt.ControlModifier)
                                selectionModel.select(row, ItemSelectionModel.Toggle)
                            else
                                selectionModel.select(row, ItemSelectionModel.ClearAndSelect)
                        }
                    }
                }

                DropArea {
                    anchors.fill: parent
                    onEntered: {
                        if (drag.source && drag.source.visualIndex !== undefined)
                            visualModel.items.move(drag.source.visualIndex, playlistDelegate.visualIndex)
                    }
                    // The drop lands on the button the dragged one was moved past: where it came
                    // from and where it is now are the dragged delegate's.
                    onDropped: {
                        if (drag.source && drag.source.initialIndex !== undefined)
                            playlistControlConfiguration.moveButton(drag.source.initialIndex,
                                                                    drag.source.visualIndex)
                    }
                }
            }
        }

        displaced: Transition {
            enabled: playlistOverrideItem.dragAllowed
            NumberAnimation { properties: "x,y"; easing.type: Easing.OutQuad }
        }
    }

    Item {
        id: footer
        objectName: "footer"
        anchors.bottom: parent.bottom
        width: parent.width
        height: parent.height / 4

        Button {
            id: previousButton
            objectName: "previousButton"
            x: playlistOverrideItem.gridSpacing / 2
            y: 0
            width: footer.width / 4 - playlistOverrideItem.gridSpacing
            height: footer.height - playlistOverrideItem.gridSpacing
            visible: playlistOverrideItem.previousVisible
            Accessible.name: playlistOverrideItem.prevPageText
            onClicked: playlistControlConfiguration.previousPage()
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 2
                border.color: Qt.darker(systemPalette.highlight, 1.6)
                visible: previousButton.activeFocus
            }
            style: ButtonStyle {
                label: Text {
                    text: playlistOverrideItem.prevPageText
                    font.pointSize: Math.max(1, playlistOverrideItem.footerFontSize)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Button {
            id: nextButton
            objectName: "nextButton"
            x: footer.width - width - playlistOverrideItem.gridSpacing / 2
            y: 0
            width: footer.width / 4 - playlistOverrideItem.gridSpacing
            height: footer.height - playlistOverrideItem.gridSpacing
            visible: playlistOverrideItem.nextVisible
            Accessible.name: playlistOverrideItem.nextPageText
            onClicked: playlistControlConfiguration.nextPage()
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 2
                border.color: Qt.darker(systemPalette.highlight, 1.6)
                visible: nextButton.activeFocus
            }
            style: ButtonStyle {
                label: Text {
                    text: playlistOverrideItem.nextPageText
                    font.pointSize: Math.max(1, playlistOverrideItem.footerFontSize)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }

        Text {
            id: masterStatusLabel
            objectName: "masterStatusLabel"
            x: previousButton.x + previousButton.width + playlistOverrideItem.gridSpacing
            y: 0
            width: nextButton.x - playlistOverrideItem.gridSpacing - x
            height: footer.height - playlistOverrideItem.gridSpacing
            visible: playlistOverrideItem.masterStatusVisible
            text: playlistOverrideItem.masterStatusText
            color: playlistOverrideItem.backgroundTextColour
            font.pointSize: Math.max(1, playlistOverrideItem.footerFontSize)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
        }
    }
}
