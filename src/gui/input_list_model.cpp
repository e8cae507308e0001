/*
 * Shows a vector of batch files held by pointer as two columns plus a tooltip, with rows_ holding
 * the count of rows announced to the view so far. show swaps the vector and resets the view, grew
 * announces rows appended since, and beginChange/endChange bracket any other edit of the vector.
 */
#include "gui/input_list_model.h"

#include <limits>

#include "desktop/input_list.h"
#include "text/unicode.h"

namespace kelvaro::gui {

namespace {

// A null vector has no rows, and counts beyond int are clamped: 3,000,000,000 files give
// 2,147,483,647 rows.
int rowsOf(const std::vector<engine::BatchFile>* files) {
  if (!files) return 0;
  return static_cast<int>(std::min<size_t>(files->size(), std::numeric_limits<int>::max()));
}

}  // namespace

QString ShownPath(const std::string& path) {
  if (text::IsValidUtf8(path)) return QString::fromStdString(path);
  return QString::fromStdString(text::SanitizeUtf8(path));
}

InputListModel::InputListModel(QString nameHeader, QString folderHeader, QObject* parent)
    : QAbstractTableModel(parent), headers_{std::move(nameHeader), std::move(folderHeader)} {}

void InputListModel::show(const std::vector<engine::BatchFile>* files) {
  beginResetModel();
  files_ = files;
  rows_ = rowsOf(files_);
  endResetModel();
}

void InputListModel::grew() {
  const int rows = rowsOf(files_);
  // Only growth is announced here; a shrink must go through beginChange/endChange.
  if (rows <= rows_) return;
  beginInsertRows(QModelIndex(), rows_, rows - 1);
  rows_ = rows;
  endInsertRows();
}

void InputListModel::beginChange() { beginResetModel(); }

void InputListModel::endChange() {
  // The count is taken before endResetModel, so the view asks for the new number.
  rows_ = rowsOf(files_);
  endResetModel();
}

int InputListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int InputListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant InputListModel::data(const QModelIndex& index, int role) const {
  // A row is read only when it is both announced and still inside the vector.
  if (!files_ || !index.isValid() || index.row() >= rows_ ||
      static_cast<size_t>(index.row()) >= files_->size()) {
    return {};
  }
  const engine::BatchFile& file = (*files_)[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    const auto [name, folder] = desktop::RowTexts(file);
    return ShownPath(index.column() == 0 ? name : folder);
  }
  if (role == Qt::ToolTipRole) return ShownPath(file.path);
  return {};
}

QVariant InputListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2) {
    return headers_[section];
  }
  return {};
}

}  // namespace kelvaro::gui
