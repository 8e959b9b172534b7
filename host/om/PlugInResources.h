// The declarative resources of a plug-in: its boss classes (with the interfaces each serves and the
// implementation that serves it), its add-ins to classes of the host or of other plug-ins, its string tables,
// its views (dialogs, panels, list rows) and its actions. A plug-in keeps them as constant tables in its
// resources/ folder and answers them from its plug-in object; the host reads them when it loads the plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/base/IDs.h"
#include "host/base/StringTables.h"

struct InterfaceEntry {
    InterfaceID interfaceID;
    ImplementationID implementationID;
};

// A boss class: its ID, the class it inherits interfaces from (0 for none) and its own interfaces.
struct ClassDeclaration {
    ClassID classID;
    ClassID parentID;
    std::span<const InterfaceEntry> interfaces;
};

// Interfaces added to a class that another plug-in or the host declares (the session, the workspace).
struct AddInDeclaration {
    ClassID classID;
    std::span<const InterfaceEntry> interfaces;
};

// ---- Views: dialogs, panels and list rows as constant tables ('VIEW' resources).

constexpr uint32_t kViewRsrcType = 0x56494557;  // 'VIEW'

struct ViewFrame {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct ViewWidget;
// The children of a widget: a constant array of further widgets.
struct ViewWidgetList {
    const ViewWidget* data = nullptr;
    size_t size = 0;
    constexpr ViewWidgetList() = default;
    template <size_t N>
    constexpr ViewWidgetList(const ViewWidget (&widgets)[N]) : data(widgets), size(N) {}
    const ViewWidget* begin() const { return data; }
    const ViewWidget* end() const;
};

// One widget: its boss class (a host widget class or a plug-in's class derived from one), ID, frame and
// initial content. Which fields count depends on what the class serves:
//   text          the text (string key when translatable): static texts, edit boxes, button labels, a
//                 dialog's window title;
//   value         the initial state of a check box (0 off, 1 mixed, 2 on), a radio or picture button (1
//                 selected), the selected item of a drop-down list (0, the first, unless given; -1 none), a
//                 progress bar's value, a widget's integer data (a list row's), 1 for a list box that
//                 allows multiple selection;
//   maximum       the maximum number of characters of an edit box (0 no limit), a progress bar's maximum
//                 (0 means 100), the number of columns of a list box;
//   rsrcID        the picture of an icon or picture button; the row resource number of a list box;
//   rsrcID2       the selected-state picture of a picture button;
//   items         the items of a drop-down list (string keys when translatable);
//   children      the widgets of a panel;
//   binding       which sides follow the parent's sides when the parent is resized (FrameBinding bits of
//                 host/ui/IControlView.h; 0: the widget keeps its place and size).
struct ViewWidget {
    ClassID widgetClass{};
    WidgetID widgetID{};
    ViewFrame frame{};
    const char* text = nullptr;
    bool translatable = true;
    int32_t value = 0;
    int32_t maximum = 0;
    int32_t rsrcID = 0;
    int32_t rsrcID2 = 0;
    std::span<const char* const> items{};
    ViewWidgetList children{};
    bool visible = true;
    bool enabled = true;
    uint32_t binding = 0;
};

inline const ViewWidget* ViewWidgetList::end() const { return data + size; }

enum class ViewKind { kDialog, kPanel, kRow, kPalettePanel };

// A 'VIEW' resource of the plug-in, by number. For a dialog the root's class is the dialog's boss class (a
// class derived from kDialogBoss that serves the dialog's controller and observer) and its text the window
// title; the OK and cancel widgets are the buttons that confirm and cancel it (0 for none).
struct ViewResource {
    int32_t number = 0;
    ViewKind kind = ViewKind::kDialog;
    ViewWidget root{};
    WidgetID okWidget{0x602};
    WidgetID cancelWidget{0x603};
};

// ---- Actions: the action IDs a plug-in's action component performs.
struct ActionDefinition {
    ActionID actionID{};
    ClassID componentClass{};  // a class of the plug-in that serves IActionComponent
    const char* name = "";   // string key of the action's menu text
};

// ---- Text adornments: runs of text that carry an attribute of attributeClass are drawn over, in the layout view,
// by the adornment boss adornmentClass (a class serving ITextAdornment, host/output/TextAdornments.h).
struct TextAdornmentDeclaration {
    ClassID attributeClass;
    ClassID adornmentClass;
};

// ---- Error strings: tables that give a plug-in's error codes their string keys ('ErrS' resources). The
// plug-in's error-string service (CErrorStringService) names its table by number; the keys are translated
// through the plug-in's string tables.
struct ErrorStringEntry {
    int32_t code;     // an ErrorCode of the plug-in
    const char* key;  // the string key of its text
};
struct ErrorStringTable {
    int32_t number = 0;
    std::span<const ErrorStringEntry> entries{};
};

struct PlugInResources {
    PluginID pluginID;
    const char* name = "";
    const char* version = "";
    std::span<const ClassDeclaration> classes{};
    std::span<const AddInDeclaration> addIns{};
    std::span<const StringTableEntry> strings{};
    std::span<const ViewResource> views{};
    std::span<const ActionDefinition> actions{};
    std::span<const TextAdornmentDeclaration> textAdornments{};
    std::span<const ErrorStringTable> errorStrings{};
};
