#pragma once
// The rows of the window's file list, read straight from the list's files:
// a name and a folder column, the whole path as the tooltip. Rows are only
// announced, never copied, so a list of a hundred thousand photos costs the
// view nothing but what it shows.
#include <cstddef>
#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QString>

#include "engine/batch_inputs.h"

namespace kelvaro::gui {

class InputListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  InputListModel(QString nameHeader, QString folderHeader, QObject* parent = nullptr);

  // Shows these files; the vector must outlive the model or the next show.
  void show(const std::vector<engine::BatchFile>* files);
  // The files shown grew at their end: the new rows are announced.
  void grew();
  // The files shown are about to change in any other way, and have changed.
  void beginChange();
  void endChange();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const std::vector<engine::BatchFile>* files_ = nullptr;
  int rows_ = 0;  // rows announced
  QString headers_[2];
};

// A path as the window shows it: each byte that is no part of UTF-8 shown
// as the replacement character (the list keeps the path's own bytes).
QString ShownPath(const std::string& path);

}  // namespace kelvaro::gui
