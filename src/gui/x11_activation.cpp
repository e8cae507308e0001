#include "gui/x11_activation.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QtGui/QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtWidgets/QWidget>
#include <xcb/xcb.h>

#include "platform/startup_notification.h"

namespace kelvaro::gui {

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
  const ReplyPointer<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_client_message_event_t messageTo(xcb_window_t window, xcb_atom_t type, uint8_t format) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = format;
  event.window = window;
  event.type = type;
  return event;
}

}  // namespace

void ActivateForLaunch(QWidget& widget, const std::string& startupId) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || startupId.empty()) return;
  xcb_connection_t* connection = x11->connection();
  const auto window = static_cast<xcb_window_t>(widget.winId());
  const ReplyPointer<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
  if (!tree) return;
  const xcb_window_t root = tree->root;

  // The window manager relates the window to the launch by this property.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                      atomNamed(connection, "_NET_STARTUP_ID"),
                      atomNamed(connection, "UTF8_STRING"), 8,
                      static_cast<uint32_t>(startupId.size()), startupId.data());

  // The launch's time is the user's click, later than anything the window
  // in front got: the window manager lets the request through.
  if (const auto time = platform::StartupIdTime(startupId)) {
    xcb_client_message_event_t activate =
        messageTo(window, atomNamed(connection, "_NET_ACTIVE_WINDOW"), 32);
    activate.data.data32[0] = 1;  // from an application
    activate.data.data32[1] = *time;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&activate));
  }

  // The launcher shows its busy feedback until the launch is said to be
  // done; the start that asked has ended, so the window says it.
  const xcb_atom_t begin = atomNamed(connection, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t more = atomNamed(connection, "_NET_STARTUP_INFO");
  bool first = true;
  for (const platform::StartupMessagePiece& piece : platform::StartupRemovePieces(startupId)) {
    xcb_client_message_event_t part = messageTo(window, first ? begin : more, 8);
    std::memcpy(part.data.data8, piece.data(), piece.size());
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                   reinterpret_cast<const char*>(&part));
    first = false;
  }
  xcb_flush(connection);
}

}  // namespace kelvaro::gui
