/*
 * The settings dialog fills its four tabs from the TSettings singleton each time it is shown, and
 * writes them back only when Сохранить is pressed. Territory-code rights live in the grid
 * sgRegNums; the basic-mode list is a copy of its number column, rebuilt after every change. While
 * a registration-number prefix filter is active, the whole list sits in tempOriginalList and
 * filteredList points at the entries shown, so edits reach both. One shared in-place editor of
 * each kind (eTempRegnum, dtpTemp, cbTemp) is laid over the cell being edited and driven through
 * eventFilter. Every grid ends with one empty row, which the loops skip through row + 1 <
 * rowCount.
 */
#include "ui/settings_form.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/dates.h"
#include "base/format_settings.h"
#include "base/text.h"
#include "config/settings.h"
#include "ui/login_form.h"

namespace morvel {
namespace {

// Shown in a date cell instead of an empty date. GridToRights, SetRightsCell and OpenDateEditor
// map it back to "no date".
const QString kNoPeriod = QStringLiteral("Бессрочно");
// A ticked code cell holds exactly this text, and any other text, empty included, reads as not
// allowed. It is also the caption of the clear-date buttons.
const QString kAllowed = QStringLiteral("X");
const QString kWrongRegNum = QStringLiteral("Некорректный регистрационный номер!");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// Grid columns 2 to 9 are the eight code flags in the order CodeFlag maps them. Columns 10 and 11
// hold the dates.
constexpr int kFirstCodeColumn = 2;
constexpr int kLastCodeColumn = 9;
constexpr int kBeginColumn = 10;
constexpr int kEndColumn = 11;
// Room left for the "X" button beside an in-place date editor and for the
// drop-down arrow that a "Бессрочно" overlay leaves uncovered.
constexpr int kButtonWidth = 22;

// Conversions between the settings' std::string fields and Qt's strings, through QString's UTF-8
// conversions.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// A masked registration-number field: three digits, a hyphen, three digits, a
// hyphen and six digits, every digit optional. Its display text keeps the blanks
// of the unfilled places, which the checks below rely on.
QLineEdit* NewRegNumEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  // '0' in a Qt input mask is a digit that may be left out, and the hyphens are fixed separators.
  edit->setInputMask(QStringLiteral("000-000-000000"));
  edit->setMinimumWidth(130);
  return edit;
}

// displayText, not text, so the unfilled places arrive as blanks at fixed positions.
// RegNumRejected and FilterPrefix read those positions.
std::string RegNumText(const QLineEdit* edit) { return S(edit->displayText()); }

QCheckBox* NewCheckBox(const QString& caption, QWidget* parent, const char* name) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QPushButton* NewButton(const QString& caption, QWidget* parent, const char* name) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Without this, a push button in a QDialog may become the default on focus, and Enter typed in
  // the grids or editors could press it.
  button->setAutoDefault(false);
  return button;
}

QLineEdit* NewEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QDateEdit* NewDatePicker(QWidget* parent, const char* name) {
  // Starts at today's date. The "Бессрочно" overlay laid over it decides whether that date counts.
  auto* picker = new QDateEdit(QDate::currentDate(), parent);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setDisplayFormat(kDateFormat);
  picker->setCalendarPopup(true);
  return picker;
}

// The disabled "Бессрочно" field laid over a date picker. Clicks go through it to
// the picker, so that choosing a date is what removes it.
QLineEdit* NewNoPeriodOverlay(QDateEdit* picker, const char* name) {
  // A child of the picker, so it moves with it. PlaceOverlay sizes it on every resize and show.
  auto* overlay = new QLineEdit(kNoPeriod, picker);
  overlay->setObjectName(QString::fromLatin1(name));
  // Disabled, so it never takes focus or typing; its text stays fixed.
  overlay->setEnabled(false);
  overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
  return overlay;
}

bool IsDigitKey(const QKeyEvent* key) {
  const QString text = key->text();
  // Exactly one character, and a digit. Keys with no text or with several characters never count.
  return text.size() == 1 && text.front().isDigit();
}

// The keys that open a cell or list item for editing as a double click does: the
// usual Enter and F2, and Space, which ticks a code as on a check box.
bool IsEditKey(const QKeyEvent* key) {
  // Any modifier except the keypad one rules the key out, so Shift+Space or Ctrl+Enter open
  // nothing. The keypad Enter, which carries KeypadModifier, still does.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
    case Qt::Key_Space: return true;
    default: return false;
  }
}

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The grid or list an in-place editor lies in (its parent is the view's viewport).
QWidget* HostView(const QWidget* editor) {
  // Holds only while the editor is a child of a view's viewport, as OpenRegNumEditor and the
  // constructor arrange. Otherwise it yields that widget's grandparent or null.
  QWidget* viewport = editor->parentWidget();
  return viewport != nullptr ? viewport->parentWidget() : nullptr;
}

QString CellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  // Cells without an item read as empty text.
  return item != nullptr ? item->text() : QString();
}

void SetCellText(QTableWidget* grid, int row, int column, const QString& text) {
  QTableWidgetItem* item = grid->item(row, column);
  // Creates the item on demand, so every cell written through here has one.
  if (item == nullptr) {
    grid->setItem(row, column, new QTableWidgetItem(text));
  } else {
    item->setText(text);
  }
}

// The column widths the grids were laid out with, widened where this platform's
// font would cut a header or a full registration number short.
void SetColumnWidths(QTableWidget* grid, const int* widths, std::initializer_list<int> numberColumns) {
  const QFontMetrics metrics(grid->font());
  // The width of a completely filled number with 12 pixels of padding, the same padding the header
  // texts get below.
  const int numberWidth = metrics.horizontalAdvance(QStringLiteral("000-000-000000")) + 12;
  std::vector<int> columnWidths;
  for (int column = 0; column < grid->columnCount(); ++column) {
    int width = widths[column];
    if (const QTableWidgetItem* header = grid->horizontalHeaderItem(column)) {
      width = std::max(width, metrics.horizontalAdvance(header->text()) + 12);
    }
    if (std::find(numberColumns.begin(), numberColumns.end(), column) != numberColumns.end()) {
      width = std::max(width, numberWidth);
    }
    columnWidths.push_back(width);
  }
  // Windows' style gives a header a larger least section than the narrow code
  // columns need, which would push the dates out of sight; no column may be
  // narrower than the narrowest laid out, so none can be dragged away either.
  if (!columnWidths.empty()) {
    grid->horizontalHeader()->setMinimumSectionSize(*std::min_element(columnWidths.begin(), columnWidths.end()));
  }
  for (int column = 0; column < grid->columnCount(); ++column) grid->setColumnWidth(column, columnWidths[column]);
  // Row height follows the font, with 8 pixels to spare.
  grid->verticalHeader()->setDefaultSectionSize(metrics.height() + 8);
}

// The grids end with one empty row; this gives it all its cells.
void AddEmptyRow(QTableWidget* grid) {
  const int row = grid->rowCount();
  // Every cell gets an item, so the visualItemRect(item(...)) calls of the editors never receive a
  // null item.
  grid->insertRow(row);
  for (int column = 0; column < grid->columnCount(); ++column) SetCellText(grid, row, column, QString());
}

void Renumber(QTableWidget* grid) {
  // Numbers every row from 1, leaving out the trailing empty one.
  for (int row = 0; row + 1 < grid->rowCount(); ++row) SetCellText(grid, row, 0, QString::number(row + 1));
}

// The row of the selected cell, or -1 when nothing is selected.
int SelectedRow(const QTableWidget* grid) {
  // A current cell that is not also selected counts as no selection, so Удалить acts only on a
  // visibly selected row.
  const QModelIndex current = grid->currentIndex();
  if (!current.isValid() || !grid->selectionModel()->isSelected(current)) return -1;
  return current.row();
}

// Returns a reference, so callers both read and set a flag through it. Columns 2 to 8 map to their
// own flags; every other column, 9 included, gives FCountry, and callers pass only 2 to 9.
bool& CodeFlag(TTerritoryCode& entry, int column) {
  switch (column) {
    case 2: return entry.FMKS;
    case 3: return entry.FRKS;
    case 4: return entry.FCZ1;
    case 5: return entry.FCZ3;
    case 6: return entry.FCZ4;
    case 7: return entry.FCZ5;
    case 8: return entry.FCZ6;
    default: return entry.FCountry;
  }
}

// Rejects an empty or all-underscore text, one shorter than four characters, a blank among the
// first three places, no hyphen in the fourth, and any underscore. For example, "12 -..." fails at
// the third place, while "123-" followed by blanks passes, since only the first group is demanded.
bool RegNumRejected(const std::string& text) {
  if (text.empty() || text == "___-___-______") return true;
  if (text.size() < 4 || text[0] == ' ' || text[1] == ' ' || text[2] == ' ' || text[3] != '-') return true;
  return Contains(text, "_") || text == "-   -";
}

// Takes the text up to its first blank and drops one trailing hyphen. "123-45 -" gives "123-45",
// "123-   -" gives "123", and a blank first place gives an empty prefix, which ends the filter.
QString FilterPrefix(const QString& text) {
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  QString prefix = blank < 0 ? text : text.left(blank);
  if (prefix.endsWith(QLatin1Char('-'))) prefix.chop(1);
  return prefix;
}

}  // namespace

// Returns an empty string when the number is accepted, the error text otherwise. Trimming first
// lets the unfilled trailing places of a partial number through.
std::string TSettingsForm::ValidateRegNum(const std::string& text) {
  return RegNumRejected(Trim(text)) ? S(kWrongRegNum) : std::string();
}

// Untrimmed and without blanks: every place of the mask must be filled, as a re-registration needs
// whole numbers.
std::string TSettingsForm::ValidateRegNumStrict(const std::string& text) {
  return RegNumRejected(text) || Contains(text, " ") ? S(kWrongRegNum) : std::string();
}

// Drops up to two trailing hyphens, trimming after each one, so a hyphen behind blanks goes too.
// "123-456-" becomes "123-456", and "123-" plus blanks, "-" and blanks becomes "123".
std::string TSettingsForm::NormalizeRegNum(const std::string& text) {
  std::string result = Trim(text);
  for (int step = 0; step < 2; ++step) {
    if (!result.empty() && result.back() == '-') {
      result.pop_back();
      result = Trim(result);
    }
  }
  return result;
}

TSettingsForm::TSettingsForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SettingsForm"));
  setWindowTitle(QStringLiteral("Настройки"));

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  auto* serverPage = new QWidget;
  BuildServerPage(serverPage);
  PageControl1->addTab(serverPage, QStringLiteral("БД ПК \"Велано\""));
  auto* rightsPage = new QWidget;
  BuildRightsPage(rightsPage);
  PageControl1->addTab(rightsPage, QStringLiteral("Проверка терр. кодов"));
  auto* reRegPage = new QWidget;
  BuildReRegPage(reRegPage);
  PageControl1->addTab(reRegPage, QStringLiteral("Перерегистрация"));
  auto* extraPage = new QWidget;
  BuildExtraPage(extraPage);
  PageControl1->addTab(extraPage, QStringLiteral("Дополнительно"));
  // The login dialog stores credentials for the connection of the page last shown.
  connect(PageControl1, &QTabWidget::currentChanged, this,
          [](int index) { TSettings::GetInstance().FNumSettingsWin = static_cast<unsigned>(std::max(index, 0)); });

  bbSave = NewButton(QStringLiteral("Сохранить"), this, "bbSave");
  bbCancel = NewButton(QStringLiteral("Отмена"), this, "bbCancel");
  connect(bbSave, &QPushButton::clicked, this, &TSettingsForm::bbSaveClick);
  // Cancel only closes. The controls reach the settings only through bbSaveClick.
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bbSave);
  buttons->addWidget(bbCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
  resize(840, 560);
}

TSettingsForm::~TSettingsForm() = default;

void TSettingsForm::BuildServerPage(QWidget* page) {
  eServerNameOrIP = NewEdit(page, "eServerNameOrIP");
  ePort = NewEdit(page, "ePort");
  eAppName = NewEdit(page, "eAppName");
  // Only the default until FormShow, which overwrites it from the settings.
  eAppName->setText(QStringLiteral("list4"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("IP-адрес/Имя сервера:"), eServerNameOrIP);
  form->addRow(QStringLiteral("Порт:"), ePort);
  form->addRow(QStringLiteral("Имя приложения:"), eAppName);

  auto* password = new QGroupBox(QStringLiteral("Пароль"), page);
  cbSavePassword = NewCheckBox(QStringLiteral("хранить"), password, "cbSavePassword");
  bbEnterPassword = NewButton(QStringLiteral("Ввести"), password, "bbEnterPassword");
  // One login method serves both connections; the target chooses which one.
  connect(bbEnterPassword, &QPushButton::clicked, this, [this] { bbEnterPasswordClick(TLoginTarget::ltListServer); });
  auto* passwordLayout = new QHBoxLayout(password);
  passwordLayout->addWidget(cbSavePassword);
  passwordLayout->addStretch();
  passwordLayout->addWidget(bbEnterPassword);

  cbUseLastWhenNoListOnDate = NewCheckBox(
      QStringLiteral("При отсутствии требуемого Перечня, брать последний актуальный"), page,
      "cbUseLastWhenNoListOnDate");
  // Hidden, yet FormShow still loads it and bbSaveClick still saves its state.
  cbUseLastWhenNoListOnDate->setVisible(false);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(form);
  layout->addWidget(password);
  layout->addWidget(cbUseLastWhenNoListOnDate);
  layout->addStretch();
}

void TSettingsForm::BuildRightsPage(QWidget* page) {
  cbNordCheck = NewCheckBox(QStringLiteral("Проверять правомерность проставления терр. кодов"), page, "cbNordCheck");
  cbAdvancedNordCheck = NewCheckBox(QStringLiteral("Использовать расширенный режим"), page, "cbAdvancedNordCheck");
  // toggled fires only when the state really changes, so FormShow calls both slots itself as well.
  connect(cbNordCheck, &QCheckBox::toggled, this, &TSettingsForm::ApplyVisibility);
  connect(cbAdvancedNordCheck, &QCheckBox::toggled, this, &TSettingsForm::ShowModeTab);

  pNordPanel = new QWidget(page);
  pNordPanel->setObjectName(QStringLiteral("pNordPanel"));
  MaskEdit1 = NewRegNumEdit(pNordPanel, "MaskEdit1");
  connect(MaskEdit1, &QLineEdit::textChanged, this, &TSettingsForm::MaskEdit1Change);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(QStringLiteral("Отфильтровать по рег. №:"), pNordPanel));
  filterRow->addWidget(MaskEdit1);
  filterRow->addStretch();

  pcModes = new QTabWidget(pNordPanel);
  pcModes->setObjectName(QStringLiteral("pcModes"));

  // Basic mode: a plain list of numbers, every code allowed without time limit.
  auto* basic = new QWidget;
  eRegNum = NewRegNumEdit(basic, "eRegNum");
  bbAddRegNum_Bas = NewButton(QStringLiteral("Добавить"), basic, "bbAddRegNum_Bas");
  bbRemoveRegNum_Bas = NewButton(QStringLiteral("Удалить"), basic, "bbRemoveRegNum_Bas");
  lbBasRegNum = new QListWidget(basic);
  lbBasRegNum->setObjectName(QStringLiteral("lbBasRegNum"));
  connect(bbAddRegNum_Bas, &QPushButton::clicked, this, &TSettingsForm::bbAddRegNum_BasClick);
  connect(bbRemoveRegNum_Bas, &QPushButton::clicked, this, &TSettingsForm::bbRemoveRegNum_BasClick);
  connect(lbBasRegNum, &QListWidget::itemDoubleClicked, this, &TSettingsForm::lbBasRegNumDblClick);
  // Routes Enter, F2 and Space on the list to KeyPressed, which opens the number editor as a
  // double click does.
  lbBasRegNum->installEventFilter(this);
  auto* basicEditRow = new QHBoxLayout;
  basicEditRow->addWidget(new QLabel(QStringLiteral("Рег.№ содержит:"), basic));
  basicEditRow->addWidget(eRegNum);
  basicEditRow->addWidget(bbAddRegNum_Bas);
  basicEditRow->addWidget(bbRemoveRegNum_Bas);
  basicEditRow->addStretch();
  auto* basicLayout = new QVBoxLayout(basic);
  basicLayout->addLayout(basicEditRow);
  basicLayout->addWidget(lbBasRegNum);
  pcModes->addTab(basic, QStringLiteral("Обычный режим"));

  // Extended mode: whole entries with their codes and validity dates.
  auto* extended = new QWidget;
  // Twelve columns: the row number, the registration number, the eight codes in CodeFlag order,
  // and the two dates.
  sgRegNums = new QTableWidget(0, 12, extended);
  sgRegNums->setObjectName(QStringLiteral("sgRegNums"));
  sgRegNums->setHorizontalHeaderLabels({"п/п", "рег. номер", "МКС", "РКС", "ЧЗ1", "ЧЗ3", "ЧЗ4", "ЧЗ5", "ЧЗ6", "СЕЛО",
                                        "Дата начала", "Дата окончания"});
  const int widths[12] = {25, 100, 32, 32, 32, 32, 32, 32, 32, 32, 130, 130};
  SetColumnWidths(sgRegNums, widths, {1});
  sgRegNums->verticalHeader()->setVisible(false);
  // Qt's own item editors never open. All editing goes through the shared editors or the code
  // toggle in sgRegNumsDblClick.
  sgRegNums->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgRegNums->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(sgRegNums, &QTableWidget::cellDoubleClicked, this, &TSettingsForm::sgRegNumsDblClick);
  sgRegNums->installEventFilter(this);
  // The arrows move between cells; Tab goes on to the next control, as in a dialog.
  sgRegNums->setTabKeyNavigation(false);

  meRegnum = NewRegNumEdit(extended, "meRegnum");
  cbMKS = NewCheckBox(QStringLiteral("МКС"), extended, "cbMKS");
  cbRKS = NewCheckBox(QStringLiteral("РКС"), extended, "cbRKS");
  cbCH31 = NewCheckBox(QStringLiteral("Ч31"), extended, "cbCH31");
  cbCH33 = NewCheckBox(QStringLiteral("Ч33"), extended, "cbCH33");
  cbCH34 = NewCheckBox(QStringLiteral("Ч34"), extended, "cbCH34");
  cbCH35 = NewCheckBox(QStringLiteral("Ч35"), extended, "cbCH35");
  cbCH36 = NewCheckBox(QStringLiteral("Ч36"), extended, "cbCH36");
  ChkCountry = NewCheckBox(QStringLiteral("СЕЛО"), extended, "ChkCountry");
  dtpBegin = NewDatePicker(extended, "dtpBegin");
  dtpEnd = NewDatePicker(extended, "dtpEnd");
  eBeginNoPeriod = NewNoPeriodOverlay(dtpBegin, "eBeginNoPeriod");
  eEndNoPeriod = NewNoPeriodOverlay(dtpEnd, "eEndNoPeriod");
  bClearPeriod = NewButton(kAllowed, extended, "bClearPeriod");
  Button2 = NewButton(kAllowed, extended, "Button2");
  for (QPushButton* button : {bClearPeriod, Button2}) button->setFixedWidth(kButtonWidth + 4);
  bbAddRegNum_Adv = NewButton(QStringLiteral("Добавить"), extended, "bbAddRegNum_Adv");
  bbRemoveRegNum_Adv = NewButton(QStringLiteral("Удалить"), extended, "bbRemoveRegNum_Adv");
  connect(bClearPeriod, &QPushButton::clicked, this, [this] { ClearPeriod(dtpBegin, eBeginNoPeriod); });
  connect(Button2, &QPushButton::clicked, this, [this] { ClearPeriod(dtpEnd, eEndNoPeriod); });
  // Ties each entry picker to its own overlay. Any date change hides the overlay, so only
  // ClearPeriod, which blocks the signal, brings "Бессрочно" back.
  for (auto [picker, overlay] : {std::pair{dtpBegin, eBeginNoPeriod}, std::pair{dtpEnd, eEndNoPeriod}}) {
    QLineEdit* shown = overlay;
    connect(picker, &QDateEdit::dateChanged, shown, &QWidget::hide);
    // Choosing the date the picker already shows changes nothing, yet it is a choice.
    connect(picker->calendarWidget(), &QCalendarWidget::clicked, shown, &QWidget::hide);
    picker->installEventFilter(this);
    // The row's pickers are never so narrow that "Бессрочно" is cut: Windows'
    // fonts are wider than the share of the row the layout would give them.
    picker->setMinimumWidth(overlay->fontMetrics().horizontalAdvance(kNoPeriod) + 16 + kButtonWidth);
  }
  // Each date with its "X" button, then the next date: the order the row reads in.
  QWidget::setTabOrder(dtpBegin, bClearPeriod);
  QWidget::setTabOrder(bClearPeriod, dtpEnd);
  QWidget::setTabOrder(dtpEnd, Button2);
  QWidget::setTabOrder(Button2, bbAddRegNum_Adv);
  connect(bbAddRegNum_Adv, &QPushButton::clicked, this, &TSettingsForm::bbAddRegNum_AdvClick);
  connect(bbRemoveRegNum_Adv, &QPushButton::clicked, this, &TSettingsForm::bbRemoveRegNum_AdvClick);

  auto* codes = new QHBoxLayout;
  for (QCheckBox* box : {cbMKS, cbRKS, cbCH31, cbCH33, cbCH34, cbCH35, cbCH36, ChkCountry}) codes->addWidget(box);
  codes->addStretch();
  auto* entry = new QGridLayout;
  entry->addWidget(new QLabel(QStringLiteral("Рег. номер:"), extended), 0, 0);
  entry->addWidget(meRegnum, 0, 1);
  entry->addLayout(codes, 0, 2, 1, 4);
  entry->addWidget(new QLabel(QStringLiteral("Дата начала:"), extended), 1, 0);
  auto* begin = new QHBoxLayout;
  begin->setSpacing(0);
  begin->addWidget(dtpBegin);
  begin->addWidget(bClearPeriod);
  entry->addLayout(begin, 1, 1);
  entry->addWidget(new QLabel(QStringLiteral("Дата окончания:"), extended), 1, 2);
  auto* end = new QHBoxLayout;
  end->setSpacing(0);
  end->addWidget(dtpEnd);
  end->addWidget(Button2);
  entry->addLayout(end, 1, 3);
  entry->addWidget(bbAddRegNum_Adv, 1, 4);
  entry->addWidget(bbRemoveRegNum_Adv, 1, 5);
  auto* extendedLayout = new QVBoxLayout(extended);
  extendedLayout->addWidget(sgRegNums);
  extendedLayout->addLayout(entry);
  pcModes->addTab(extended, QStringLiteral("Расширенный режим"));

  // The in-place editors; each is moved over the cell or item it edits.
  eTempRegnum = NewRegNumEdit(sgRegNums->viewport(), "eTempRegnum");
  eTempRegnum->hide();
  eTempRegnum->installEventFilter(this);
  dtpTemp = NewDatePicker(sgRegNums->viewport(), "dtpTemp");
  dtpTemp->hide();
  dtpTemp->installEventFilter(this);
  eTempNoPeriod = NewNoPeriodOverlay(dtpTemp, "eTempNoPeriod");
  bTempClear = NewButton(kAllowed, sgRegNums->viewport(), "bTempClear");
  bTempClear->hide();
  // Both signals write the picked date into the cell at once through dtpTempChange; there is no
  // separate commit step.
  connect(dtpTemp, &QDateEdit::dateChanged, this, &TSettingsForm::dtpTempChange);
  connect(dtpTemp->calendarWidget(), &QCalendarWidget::clicked, this, &TSettingsForm::dtpTempChange);
  connect(bTempClear, &QPushButton::clicked, this, &TSettingsForm::bTempClearClick);

  auto* panelLayout = new QVBoxLayout(pNordPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addLayout(filterRow);
  panelLayout->addWidget(pcModes);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(cbNordCheck);
  layout->addWidget(cbAdvancedNordCheck);
  layout->addWidget(pNordPanel, 1);
  // A hidden panel gives up its stretch; this spacer takes the height then, so the
  // check box stays at the top instead of moving to the middle of the page.
  layout->addStretch(0);
}

void TSettingsForm::BuildReRegPage(QWidget* page) {
  sgReRegRegnums = new QTableWidget(0, 5, page);
  sgReRegRegnums->setObjectName(QStringLiteral("sgReRegRegnums"));
  sgReRegRegnums->setHorizontalHeaderLabels({"п/п", "рег. номер до", "рег. номер после", "год", "период"});
  const int widths[5] = {25, 90, 90, 80, 50};
  SetColumnWidths(sgReRegRegnums, widths, {1, 2});
  sgReRegRegnums->verticalHeader()->setVisible(false);
  sgReRegRegnums->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgReRegRegnums->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(sgReRegRegnums, &QTableWidget::cellDoubleClicked, this, &TSettingsForm::sgReRegRegnumsDblClick);
  sgReRegRegnums->installEventFilter(this);
  // The arrows move between cells; Tab goes on to the next control, as in a dialog.
  sgReRegRegnums->setTabKeyNavigation(false);
  cbTemp = new QComboBox(sgReRegRegnums->viewport());
  cbTemp->setObjectName(QStringLiteral("cbTemp"));
  cbTemp->hide();
  cbTemp->installEventFilter(this);
  // activated fires only for a choice the user makes, so filling the combo in OpenComboEditor
  // writes nothing.
  connect(cbTemp, &QComboBox::activated, this, &TSettingsForm::CommitComboEditor);

  meRegNumBefore = NewRegNumEdit(page, "meRegNumBefore");
  meRegNumAfter = NewRegNumEdit(page, "meRegNumAfter");
  cbYear = new QComboBox(page);
  cbYear->setObjectName(QStringLiteral("cbYear"));
  cbPeriod = new QComboBox(page);
  cbPeriod->setObjectName(QStringLiteral("cbPeriod"));
  const int currentYear = QDate::currentDate().year();
  // Newest first, from ten years past the current one down to 1992. OpenComboEditor copies the
  // same list.
  for (int year = currentYear + 10; year >= 1992; --year) cbYear->addItem(QString::number(year));
  // Preselects the current year, and FillPeriods offers that year's periods.
  cbYear->setCurrentIndex(cbYear->findText(QString::number(currentYear)));
  FillPeriods(currentYear);
  // Only a user's choice refills the periods; those of the preselected year were filled above.
  connect(cbYear, &QComboBox::activated, this, [this](int) { FillPeriods(cbYear->currentText().toInt()); });
  bbReRegAdd = NewButton(QStringLiteral("Добавить"), page, "bbReRegAdd");
  bbReRegRemove = NewButton(QStringLiteral("Удалить"), page, "bbReRegRemove");
  connect(bbReRegAdd, &QPushButton::clicked, this, &TSettingsForm::bbReRegAddClick);
  connect(bbReRegRemove, &QPushButton::clicked, this, &TSettingsForm::bbReRegRemoveClick);

  auto* entry = new QGridLayout;
  entry->addWidget(new QLabel(QStringLiteral("Рег. номер до"), page), 0, 0);
  entry->addWidget(meRegNumBefore, 1, 0);
  entry->addWidget(new QLabel(QStringLiteral("Рег. номер после"), page), 0, 1);
  entry->addWidget(meRegNumAfter, 1, 1);
  entry->addWidget(new QLabel(QStringLiteral("С какого периода"), page), 0, 2, 1, 2);
  entry->addWidget(cbYear, 1, 2);
  entry->addWidget(cbPeriod, 1, 3);
  entry->addWidget(bbReRegAdd, 1, 4);
  entry->addWidget(bbReRegRemove, 1, 5);

  // The connection to the ЛОРС complex is not in service: the group stays disabled.
  gbLORSConnection = new QGroupBox(QStringLiteral("Запрос сведений из ПК ЛОРС"), page);
  gbLORSConnection->setObjectName(QStringLiteral("gbLORSConnection"));
  eLORSServerNameOrIP = NewEdit(gbLORSConnection, "eLORSServerNameOrIP");
  eLORSPort = NewEdit(gbLORSConnection, "eLORSPort");
  eLORSBase = NewEdit(gbLORSConnection, "eLORSBase");
  cbCAutoUpdate = NewCheckBox(QStringLiteral("Обновлять автоматически"), gbLORSConnection, "cbCAutoUpdate");
  gbLORSPassword = new QGroupBox(QStringLiteral("Пароль"), gbLORSConnection);
  cbLORSSavePassword = NewCheckBox(QStringLiteral("хранить"), gbLORSPassword, "cbLORSSavePassword");
  bbLORSEnterPassword = NewButton(QStringLiteral("Ввести"), gbLORSPassword, "bbLORSEnterPassword");
  connect(bbLORSEnterPassword, &QPushButton::clicked, this,
          [this] { bbEnterPasswordClick(TLoginTarget::ltCrossingServer); });
  auto* lorsPassword = new QHBoxLayout(gbLORSPassword);
  lorsPassword->addWidget(cbLORSSavePassword);
  lorsPassword->addWidget(bbLORSEnterPassword);
  bRenewList = NewButton(QStringLiteral("Обновить список из ПК"), gbLORSConnection, "bRenewList");
  lLORSLastUpdateDate = new QLabel(gbLORSConnection);
  lLORSLastUpdateDate->setObjectName(QStringLiteral("lLORSLastUpdateDate"));
  auto* lorsFields = new QFormLayout;
  lorsFields->addRow(QStringLiteral("IP-адрес/Имя сервера:"), eLORSServerNameOrIP);
  lorsFields->addRow(QStringLiteral("Порт:"), eLORSPort);
  lorsFields->addRow(QStringLiteral("База:"), eLORSBase);
  auto* lorsSide = new QVBoxLayout;
  lorsSide->addWidget(cbCAutoUpdate);
  lorsSide->addWidget(gbLORSPassword);
  lorsSide->addWidget(bRenewList);
  lorsSide->addWidget(lLORSLastUpdateDate);
  auto* lorsLayout = new QHBoxLayout(gbLORSConnection);
  lorsLayout->addLayout(lorsFields);
  lorsLayout->addLayout(lorsSide);
  gbLORSConnection->setEnabled(false);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(sgReRegRegnums, 1);
  layout->addLayout(entry);
  layout->addWidget(gbLORSConnection);
}

void TSettingsForm::BuildExtraPage(QWidget* page) {
  cbDebug = NewCheckBox(
      QStringLiteral("Всегда вести лог выполнения сверки (иначе лог формируется только в случае критической ошибки)"),
      page, "cbDebug");
  cbListFormatCheck = NewCheckBox(QStringLiteral("Проверять Перечни на соответствие формату"), page, "cbListFormatCheck");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(cbDebug);
  layout->addWidget(cbListFormatCheck);
  layout->addStretch();
}

// ---------------------------------------------------------------------------
// Showing and closing

void TSettingsForm::showEvent(QShowEvent* event) {
  // The controls are filled before the base class shows the dialog.
  FormShow();
  QDialog::showEvent(event);
}

// Reloads every control from the settings. Anything changed and not saved during the last showing
// is lost here.
void TSettingsForm::FormShow() {
  TSettings& settings = TSettings::GetInstance();
  // The grids are rebuilt from the settings below, so a filter left from the last
  // showing would describe rows that are no longer there: it ends here.
  filtered = false;
  tempOriginalList.clear();
  filteredList.clear();
  {
    // Blocked so that clearing the filter does not run MaskEdit1Change; the filter state was reset
    // just above.
    const QSignalBlocker blocker(MaskEdit1);
    MaskEdit1->clear();
  }
  HideRegNumEditor();
  HideDateEditor();
  cbTemp->hide();

  // Blocked so that the reset to today keeps the "Бессрочно" overlays, which done() showed at the
  // last close.
  for (QDateEdit* picker : {dtpBegin, dtpEnd}) {
    const QSignalBlocker blocker(picker);
    picker->setDate(QDate::currentDate());
  }
  cbNordCheck->setChecked(settings.fCompareTerrCodes);
  // Called directly, because setChecked emits nothing when the state stays the same.
  ApplyVisibility();

  eServerNameOrIP->setText(Q(settings.FULMachine));
  ePort->setText(Q(settings.FULPort));
  eAppName->setText(Q(settings.FULAppName));
  cbSavePassword->setChecked(settings.FSaveULPass);
  cbUseLastWhenNoListOnDate->setChecked(settings.FGetLastListFromUL);
  cbDebug->setChecked(settings.FDebug);
  cbListFormatCheck->setChecked(settings.FCheckPerFormat);

  // The grid is filled first, because the basic list is rebuilt from its number column.
  ShowRights(settings.FTerrCodeRightList);
  RefillBasicList();
  cbAdvancedNordCheck->setChecked(settings.FCompareTerrCodesExtMode);
  // Called directly for the same reason as ApplyVisibility above. It also hides any open editor
  // and shows the matching mode tab.
  ShowModeTab();

  ResetReRegGrid();
  for (const auto& rec : settings.FCrossList) {
    // Each record fills the trailing empty row, and then a new empty row is appended after it.
    const int row = sgReRegRegnums->rowCount() - 1;
    SetCellText(sgReRegRegnums, row, 0, QString::number(row + 1));
    SetCellText(sgReRegRegnums, row, 1, Q(rec->FSRegNum));
    SetCellText(sgReRegRegnums, row, 2, Q(rec->FERegNum));
    SetCellText(sgReRegRegnums, row, 3, QString::number(rec->FCrossYear));
    SetCellText(sgReRegRegnums, row, 4, QString::number(rec->FCrossPeriod));
    AddEmptyRow(sgReRegRegnums);
  }

  eLORSServerNameOrIP->setText(Q(settings.FCrossServerName));
  eLORSPort->setText(Q(settings.FCrossServerPort));
  eLORSBase->setText(Q(settings.FCrossServerBase));
  cbCAutoUpdate->setChecked(settings.FCrossAutoUpdate);
  cbLORSSavePassword->setChecked(settings.FCrossSavePass);
  const TDate lastUpdate = static_cast<TDate>(settings.FCrossDateLastUpdate);
  // A zero date means there has never been an update, which the label shows as "нет".
  const bool updated = settings.FCrossDateLastUpdate != 0;
  lLORSLastUpdateDate->setText(QStringLiteral("Дата последнего обновления: ") +
                               (updated ? Q(DateToStr(lastUpdate)) : QStringLiteral("нет")));
  const bool today = updated && DateToStr(lastUpdate) == DateToStr(Today());
  // Green only when the last update was today; red when there was none or it was on another day.
  lLORSLastUpdateDate->setStyleSheet(today ? QStringLiteral("color: green") : QStringLiteral("color: red"));

  {
    // Blocked so that the tab change does not reach the lambda; the value it would store is set
    // directly below.
    const QSignalBlocker blocker(PageControl1);
    PageControl1->setCurrentIndex(0);
  }
  settings.FNumSettingsWin = 0;
}

// Runs for Save, Cancel and closing alike. It hides the in-place editors and returns the entry
// pickers to today under "Бессрочно", ready for the next showing.
void TSettingsForm::done(int result) {
  HideDateEditor();
  HideRegNumEditor();
  cbTemp->hide();
  for (auto [picker, overlay] : {std::pair{dtpBegin, eBeginNoPeriod}, std::pair{dtpEnd, eEndNoPeriod}}) {
    const QSignalBlocker blocker(picker);
    picker->setDate(QDate::currentDate());
    overlay->show();
  }
  QDialog::done(result);
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the number editor commits it, as Enter does.
  if (watched == eTempRegnum && event->type() == QEvent::FocusOut) {
    CommitRegNumEditor();
  } else if (watched == cbTemp && event->type() == QEvent::FocusOut) {
    // Focus moving into the combo's own pop-up list leaves the editor open.
    if (!cbTemp->view()->isVisible()) cbTemp->hide();
  } else if (event->type() == QEvent::KeyPress) {
    // A key that KeyPressed handled is swallowed and never reaches the watched widget.
    if (KeyPressed(watched, *static_cast<QKeyEvent*>(event))) return true;
  } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
    if (watched == dtpBegin) PlaceOverlay(dtpBegin, eBeginNoPeriod);
    if (watched == dtpEnd) PlaceOverlay(dtpEnd, eEndNoPeriod);
    if (watched == dtpTemp) PlaceOverlay(dtpTemp, eTempNoPeriod);
  }
  return QDialog::eventFilter(watched, event);
}

// Returns true when the key was consumed. Keys it passes on still reach the watched widget.
bool TSettingsForm::KeyPressed(QObject* watched, const QKeyEvent& key) {
  const bool enter = IsEnterKey(key.key());
  const bool escape = key.key() == Qt::Key_Escape;
  // Enter tries to commit the number and Escape drops it. Neither writes anything when the editor
  // is then hidden with nothing committed.
  if (watched == eTempRegnum && (enter || escape)) {
    if (enter) {
      CommitRegNumEditor();
    } else {
      HideRegNumEditor();
    }
    // A number refused keeps the editor open, with the focus in it.
    if (eTempRegnum->isHidden()) FocusView(eTempRegnum);
    return true;
  }
  // Escape closes the combo editor without writing; only a chosen item is written.
  if (watched == cbTemp && escape) {
    cbTemp->hide();
    sgReRegRegnums->setFocus();
    return true;
  }
  if (watched == dtpTemp && (enter || escape)) {
    // The date is in the cell as soon as it is typed or picked; these keys only close.
    HideDateEditor();
    sgRegNums->setFocus();
    return true;
  }
  if (IsEditKey(&key) && (watched == sgRegNums || watched == sgReRegRegnums || watched == lbBasRegNum)) {
    // The same paths as a double click, on the current cell or item.
    EditCurrent(static_cast<QWidget*>(watched));
    return true;
  }
  if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && (watched == dtpBegin || watched == dtpEnd)) {
    // A date is typed digit after digit and its parts are reached by the arrows; Tab
    // goes on to the next control instead of to the picker's next part.
    focusNextPrevChild(key.key() == Qt::Key_Tab);
    return true;
  }
  // The overlays are hidden before the picker gets the digit, so the typed date is the one that
  // counts.
  if (IsDigitKey(&key)) {
    // Typing over "Бессрочно" chooses a date as the arrows and the calendar do, even a
    // date the picker already holds beneath it (today's), which changes nothing.
    // The key still goes on to the picker.
    if (watched == dtpBegin) eBeginNoPeriod->hide();
    if (watched == dtpEnd) eEndNoPeriod->hide();
    // Writes the date under the overlay into the cell at once. The digit then changes the date,
    // and dateChanged writes the new value again.
    if (watched == dtpTemp && eTempNoPeriod->isVisible()) dtpTempChange();
  }
  return false;
}

void TSettingsForm::EditCurrent(QWidget* view) {
  if (view == lbBasRegNum) {
    lbBasRegNumDblClick();
    return;
  }
  auto* grid = static_cast<QTableWidget*>(view);
  const QModelIndex current = grid->currentIndex();
  // With no current cell the key does nothing, yet it is still consumed.
  if (!current.isValid()) return;
  if (grid == sgRegNums) {
    sgRegNumsDblClick(current.row(), current.column());
  } else {
    sgReRegRegnumsDblClick(current.row(), current.column());
  }
}

void TSettingsForm::FocusView(const QWidget* editor) {
  if (QWidget* view = HostView(editor)) view->setFocus();
}

void TSettingsForm::PlaceOverlay(QDateEdit* picker, QLineEdit* overlay) {
  // Leaves kButtonWidth uncovered on the right for the drop-down arrow. The width is clamped to
  // zero for a picker narrower than that.
  overlay->setGeometry(0, 0, std::max(picker->width() - kButtonWidth, 0), picker->height());
}

// ---------------------------------------------------------------------------
// Messages

void TSettingsForm::ShowError(const QString& text) { QMessageBox::critical(this, QStringLiteral("Ошибка"), text); }

void TSettingsForm::ShowInfo(const QString& text) {
  QMessageBox::information(this, QStringLiteral("Информация"), text);
}

bool TSettingsForm::Confirm(const QString& text) {
  return QMessageBox::question(this, QStringLiteral("Подтверждение"), text, QMessageBox::Ok | QMessageBox::Cancel,
                               QMessageBox::Ok) == QMessageBox::Ok;
}

// ---------------------------------------------------------------------------
// The rights grid

void TSettingsForm::ApplyVisibility() {
  // The extended-mode check box is hidden together with the panel while no checking is done.
  const bool checking = cbNordCheck->isChecked();
  pNordPanel->setVisible(checking);
  cbAdvancedNordCheck->setVisible(checking);
}

void TSettingsForm::ShowModeTab() {
  const bool extended = cbAdvancedNordCheck->isChecked();
  // The editors belong to the list or the grid of the tab about to be hidden, so they close first
  // without committing.
  HideRegNumEditor();
  HideDateEditor();
  // The tab to show first, so that the bar never holds no visible tab.
  const int shown = extended ? 1 : 0;
  pcModes->setTabVisible(shown, true);
  pcModes->setCurrentIndex(shown);
  pcModes->setTabVisible(1 - shown, false);
}

void TSettingsForm::ResetRightsGrid() {
  // An empty grid is one empty row, never no rows.
  sgRegNums->setRowCount(0);
  AddEmptyRow(sgRegNums);
}

void TSettingsForm::AppendRightsRow(const TTerritoryCode& entry) {
  // Fills the trailing empty row and appends a new one, so each call adds exactly one entry row.
  // The entry is copied only because CodeFlag needs a mutable reference.
  const int row = sgRegNums->rowCount() - 1;
  SetCellText(sgRegNums, row, 0, QString::number(row + 1));
  SetCellText(sgRegNums, row, 1, Q(entry.FNum));
  TTerritoryCode copy = entry;
  for (int column = kFirstCodeColumn; column <= kLastCodeColumn; ++column) {
    SetCellText(sgRegNums, row, column, CodeFlag(copy, column) ? kAllowed : QString());
  }
  // An empty or all-blank date shows as "Бессрочно".
  SetCellText(sgRegNums, row, kBeginColumn, Trim(entry.FDateBegin).empty() ? kNoPeriod : Q(entry.FDateBegin));
  SetCellText(sgRegNums, row, kEndColumn, Trim(entry.FDateEnd).empty() ? kNoPeriod : Q(entry.FDateEnd));
  AddEmptyRow(sgRegNums);
}

// The overload for filteredList, whose entries tempOriginalList owns.
void TSettingsForm::ShowRights(const std::vector<TTerritoryCode*>& list) {
  ResetRightsGrid();
  for (const TTerritoryCode* entry : list) AppendRightsRow(*entry);
}

// The overload for owned lists: tempOriginalList, or the settings' own list.
void TSettingsForm::ShowRights(const std::vector<std::unique_ptr<TTerritoryCode>>& list) {
  ResetRightsGrid();
  for (const auto& entry : list) AppendRightsRow(*entry);
}

// Replaces the whole list from every row but the trailing one. An "X" cell becomes true,
// "Бессрочно" becomes an empty date, and the row-number column is not kept.
void TSettingsForm::GridToRights(std::vector<std::unique_ptr<TTerritoryCode>>& list) const {
  list.clear();
  for (int row = 0; row + 1 < sgRegNums->rowCount(); ++row) {
    auto entry = std::make_unique<TTerritoryCode>();
    entry->FNum = S(CellText(sgRegNums, row, 1));
    for (int column = kFirstCodeColumn; column <= kLastCodeColumn; ++column) {
      CodeFlag(*entry, column) = CellText(sgRegNums, row, column) == kAllowed;
    }
    const QString begin = CellText(sgRegNums, row, kBeginColumn);
    const QString end = CellText(sgRegNums, row, kEndColumn);
    entry->FDateBegin = begin == kNoPeriod ? std::string() : S(begin);
    entry->FDateEnd = end == kNoPeriod ? std::string() : S(end);
    list.push_back(std::move(entry));
  }
}

void TSettingsForm::RefillBasicList() {
  lbBasRegNum->clear();
  // Item i of the list is row i of the grid. The basic-mode delete and edit use a list row
  // directly as a grid row.
  for (int row = 0; row + 1 < sgRegNums->rowCount(); ++row) lbBasRegNum->addItem(CellText(sgRegNums, row, 1));
}

TTerritoryCode* TSettingsForm::FilteredEntry(int row) const {
  // Null whenever no filter is active, so callers then change the grid alone.
  if (!filtered || row < 0 || row >= static_cast<int>(filteredList.size())) return nullptr;
  return filteredList[static_cast<std::size_t>(row)];
}

void TSettingsForm::AddRight(const TTerritoryCode& entry) {
  if (filtered) {
    // The new entry joins the whole list; the filter decides whether it shows.
    tempOriginalList.push_back(std::make_unique<TTerritoryCode>(entry));
    // The filter is already active, so ApplyFilter keeps tempOriginalList and only rebuilds the
    // grid from it.
    ApplyFilter();
  } else {
    AppendRightsRow(entry);
  }
  RefillBasicList();
}

void TSettingsForm::SetRightsCell(int row, int column, const QString& text) {
  // The trailing empty row and rows out of range are left alone.
  if (row < 0 || row + 1 >= sgRegNums->rowCount()) return;
  SetCellText(sgRegNums, row, column, text);
  if (TTerritoryCode* entry = FilteredEntry(row)) {
    if (column == 1) {
      entry->FNum = S(text);
    } else if (column >= kFirstCodeColumn && column <= kLastCodeColumn) {
      CodeFlag(*entry, column) = text == kAllowed;
    } else if (column == kBeginColumn) {
      entry->FDateBegin = text == kNoPeriod ? std::string() : S(text);
    } else if (column == kEndColumn) {
      entry->FDateEnd = text == kNoPeriod ? std::string() : S(text);
    }
    // The filtered grid is rebuilt from the changed entry. An entry whose new number no longer
    // starts with the prefix leaves the grid.
    ApplyFilter();
  }
  // The basic list mirrors only the number column, so other columns leave it as it is.
  if (column == 1) RefillBasicList();
}

void TSettingsForm::DeleteRightsRow(int row) {
  // With no selection the row is -1, and the message then reads "Невозможно удалить 0 строку!".
  if (row < 0 || row + 1 >= sgRegNums->rowCount()) {
    ShowInfo(QStringLiteral("Невозможно удалить ") + QString::number(row + 1) + QStringLiteral(" строку!"));
    return;
  }
  if (TTerritoryCode* entry = FilteredEntry(row)) {
    // Erasing the owning pointer frees the entry. ApplyFilter then rebuilds filteredList and the
    // grid without it.
    std::erase_if(tempOriginalList, [entry](const auto& kept) { return kept.get() == entry; });
    ApplyFilter();
  } else {
    sgRegNums->removeRow(row);
    Renumber(sgRegNums);
  }
  RefillBasicList();
}

void TSettingsForm::MaskEdit1Change() {
  ApplyFilter();
  RefillBasicList();
}

void TSettingsForm::ApplyFilter() {
  const std::string prefix = S(FilterPrefix(MaskEdit1->displayText()));
  if (!prefix.empty()) {
    // Only the first non-empty prefix takes a snapshot of the grid. Later prefixes filter that
    // snapshot, so rows hidden by one prefix come back under another.
    if (!filtered) GridToRights(tempOriginalList);
    filtered = true;
    filteredList.clear();
    for (const auto& entry : tempOriginalList) {
      // A plain prefix test: "123" keeps "123" and "123-456", but not "0123".
      if (entry->FNum.starts_with(prefix)) filteredList.push_back(entry.get());
    }
    ShowRights(filteredList);
  } else if (filtered) {
    // An emptied prefix ends the filter and shows every entry again.
    EndFilter();
  }
}

void TSettingsForm::EndFilter() {
  filtered = false;
  filteredList.clear();
  // Shows the whole list, with the edits made while filtering, and then drops the snapshot the
  // grid now holds.
  ShowRights(tempOriginalList);
  tempOriginalList.clear();
}

// ---------------------------------------------------------------------------
// Basic mode

void TSettingsForm::bbAddRegNum_BasClick() {
  const std::string text = RegNumText(eRegNum);
  const std::string error = ValidateRegNum(text);
  if (!error.empty()) {
    ShowError(Q(error));
    eRegNum->setFocus();
    return;
  }
  TTerritoryCode entry;
  // Stored normalized, so "123-456-" and trailing blanks end up as "123-456".
  entry.FNum = NormalizeRegNum(text);
  entry.FMKS = entry.FRKS = entry.FCZ1 = entry.FCZ3 = entry.FCZ4 = entry.FCZ5 = entry.FCZ6 = entry.FCountry = true;
  AddRight(entry);
  eRegNum->clear();
}

void TSettingsForm::bbRemoveRegNum_BasClick() {
  const QList<QListWidgetItem*> selected = lbBasRegNum->selectedItems();
  // With nothing selected, -1 goes on to DeleteRightsRow, which only reports it.
  DeleteRightsRow(selected.isEmpty() ? -1 : lbBasRegNum->row(selected.first()));
}

void TSettingsForm::lbBasRegNumDblClick() {
  QListWidgetItem* item = lbBasRegNum->currentItem();
  if (item == nullptr) return;
  fEditTarget = TEditTarget::BasicItem;
  // The list row is also the grid row that CommitRegNumEditor writes.
  fEditRow = lbBasRegNum->row(item);
  fEditColumn = 1;
  OpenRegNumEditor(lbBasRegNum, lbBasRegNum->visualItemRect(item), item->text());
}

// ---------------------------------------------------------------------------
// Extended mode

void TSettingsForm::bbAddRegNum_AdvClick() {
  const std::string text = RegNumText(meRegnum);
  const std::string error = ValidateRegNum(text);
  if (!error.empty()) {
    ShowError(Q(error));
    meRegnum->setFocus();
    return;
  }
  QCheckBox* const boxes[8] = {cbMKS, cbRKS, cbCH31, cbCH33, cbCH34, cbCH35, cbCH36, ChkCountry};
  // At least one of the eight codes must be ticked.
  if (std::none_of(std::begin(boxes), std::end(boxes), [](const QCheckBox* box) { return box->isChecked(); })) {
    ShowError(QStringLiteral("Не выбран ни один из терр. кодов!"));
    meRegnum->setFocus();
    return;
  }
  // A date counts as chosen only while its "Бессрочно" overlay is hidden. The order of the two
  // dates is checked only when both are chosen.
  const bool hasBegin = eBeginNoPeriod->isHidden();
  const bool hasEnd = eEndNoPeriod->isHidden();
  if (hasBegin && hasEnd && dtpBegin->date() > dtpEnd->date()) {
    ShowError(QStringLiteral("Дата начала периода активности больше даты окончания периода активности!"));
    return;
  }
  UseDayMonthYearDates();
  TTerritoryCode entry;
  entry.FNum = NormalizeRegNum(text);
  for (int column = kFirstCodeColumn; column <= kLastCodeColumn; ++column) {
    CodeFlag(entry, column) = boxes[column - kFirstCodeColumn]->isChecked();
  }
  // The same dd.MM.yyyy form the grid shows and OpenDateEditor parses back.
  entry.FDateBegin = hasBegin ? S(dtpBegin->date().toString(kDateFormat)) : std::string();
  entry.FDateEnd = hasEnd ? S(dtpEnd->date().toString(kDateFormat)) : std::string();
  AddRight(entry);

  meRegnum->clear();
  for (QCheckBox* box : boxes) box->setChecked(false);
  // Both dates return to "Бессрочно" for the next entry.
  ClearPeriod(dtpBegin, eBeginNoPeriod);
  ClearPeriod(dtpEnd, eEndNoPeriod);
}

void TSettingsForm::ClearPeriod(QDateEdit* picker, QLineEdit* overlay) {
  {
    // Blocked so that the reset to today does not hide the overlay through dateChanged.
    const QSignalBlocker blocker(picker);
    picker->setDate(QDate::currentDate());
  }
  PlaceOverlay(picker, overlay);
  overlay->show();
}

void TSettingsForm::bbRemoveRegNum_AdvClick() {
  // The row is taken before the question. Confirming with nothing selected leads to
  // DeleteRightsRow's message.
  const int row = SelectedRow(sgRegNums);
  if (Confirm(QStringLiteral("Вы действительно хотите удалить запись?"))) DeleteRightsRow(row);
  // Any editor open over the grid is closed, since its row may have been removed or shifted.
  HideDateEditor();
  HideRegNumEditor();
}

void TSettingsForm::sgRegNumsDblClick(int row, int column) {
  // Ignores the trailing empty row; the row-number column opens nothing.
  if (row < 0 || row + 1 >= sgRegNums->rowCount()) return;
  UseDayMonthYearDates();
  if (column == 1) {
    fEditTarget = TEditTarget::RightsCell;
    fEditRow = row;
    fEditColumn = column;
    OpenRegNumEditor(sgRegNums, sgRegNums->visualItemRect(sgRegNums->item(row, column)),
                     CellText(sgRegNums, row, column));
  } else if (column >= kFirstCodeColumn && column <= kLastCodeColumn) {
    // A code cell toggles at once between "X" and empty; there is no editor.
    SetRightsCell(row, column, CellText(sgRegNums, row, column) == kAllowed ? QString() : kAllowed);
  } else if (column == kBeginColumn || column == kEndColumn) {
    OpenDateEditor(row, column);
  }
}

// ---------------------------------------------------------------------------
// In-place editors

void TSettingsForm::OpenRegNumEditor(QWidget* view, const QRect& rect, const QString& text) {
  auto* itemView = qobject_cast<QAbstractItemView*>(view);
  QWidget* host = itemView != nullptr ? itemView->viewport() : view;
  // visualItemRect gives viewport coordinates, so the editor must sit in that viewport. It moves
  // only when the view changes, since the list and both grids share it.
  if (eTempRegnum->parentWidget() != host) eTempRegnum->setParent(host);
  // A list item is lower than an edit field; the editor keeps a usable height.
  const int height = std::max(rect.height(), eTempRegnum->sizeHint().height());
  // The editor is at least 130 pixels wide. A lower item keeps it centred: a rect 18 high with a
  // size hint of 24 gives min(-6, 0) / 2 = -3, so it starts 3 pixels higher.
  eTempRegnum->setGeometry(rect.x(), rect.y() + std::min(rect.height() - height, 0) / 2, std::max(rect.width(), 130),
                           height);
  eTempRegnum->setText(text);
  originalValue = text;
  eTempRegnum->show();
  eTempRegnum->raise();
  eTempRegnum->setFocus();
}

void TSettingsForm::HideRegNumEditor() {
  fEditTarget = TEditTarget::None;
  eTempRegnum->hide();
}

void TSettingsForm::CommitRegNumEditor() {
  // Guards against re-entry: the error box takes the focus, and the FocusOut it causes would call
  // this method again through eventFilter.
  if (fCommitting || fEditTarget == TEditTarget::None) return;
  fCommitting = true;
  const std::string text = RegNumText(eTempRegnum);
  const bool reReg = fEditTarget == TEditTarget::ReRegCell;
  // Re-registration cells need every digit filled; rights entries accept a partial prefix.
  std::string error = reReg ? ValidateRegNumStrict(text) : ValidateRegNum(text);
  if (error.empty() && reReg) {
    // The old and the new number of a re-registration never coincide.
    const QString other = CellText(sgReRegRegnums, fEditRow, fEditColumn == 1 ? 2 : 1);
    // Compares with the other number of the same row, whichever of the two columns is being
    // edited.
    if (Q(text) == other) error = S(kWrongRegNum);
  }
  if (!error.empty()) {
    ShowError(Q(error));
    eTempRegnum->setFocus();
    fCommitting = false;
    return;
  }
  // Copied first, because HideRegNumEditor clears the target, and hiding may cause a FocusOut that
  // now commits nothing.
  const TEditTarget target = fEditTarget;
  const int row = fEditRow;
  HideRegNumEditor();
  switch (target) {
    case TEditTarget::BasicItem:
    case TEditTarget::RightsCell:
      // Both the list item and the grid cell write column 1 of the same grid row. Column 1 also
      // refills the list.
      SetRightsCell(row, 1, Q(NormalizeRegNum(text)));
      break;
    case TEditTarget::ReRegCell:
      // fEditColumn survives HideRegNumEditor, which clears only the target.
      if (row + 1 < sgReRegRegnums->rowCount()) SetCellText(sgReRegRegnums, row, fEditColumn, Q(text));
      break;
    case TEditTarget::None:
      break;
  }
  fCommitting = false;
}

void TSettingsForm::OpenDateEditor(int row, int column) {
  const QRect rect = sgRegNums->visualItemRect(sgRegNums->item(row, column));
  fDateRow = row;
  fDateColumn = column;
  // The picker covers the cell except a kButtonWidth strip on the right, where the "X" button
  // goes.
  dtpTemp->setGeometry(rect.x(), rect.y(), std::max(rect.width() - kButtonWidth, 0), rect.height());
  bTempClear->setGeometry(rect.x() + rect.width() - kButtonWidth, rect.y(), kButtonWidth, rect.height());
  const QString text = CellText(sgRegNums, row, column);
  {
    // Blocked so that setting the start date does not write into the cell through dtpTempChange.
    const QSignalBlocker blocker(dtpTemp);
    const QDate date = QDate::fromString(text, kDateFormat);
    // "Бессрочно" or text that does not parse opens at today. Only "Бессрочно" also shows the
    // overlay.
    dtpTemp->setDate(text == kNoPeriod || !date.isValid() ? QDate::currentDate() : date);
  }
  eTempNoPeriod->setVisible(text == kNoPeriod);
  dtpTemp->show();
  dtpTemp->raise();
  bTempClear->show();
  bTempClear->raise();
  PlaceOverlay(dtpTemp, eTempNoPeriod);
  dtpTemp->setFocus();
  // Digits typed next go into the day, whatever part the picker was left in by the
  // cell edited before it: it is one picker for every cell, and gaining the focus
  // selects the day only when the focus really moves (not in a window that is not
  // the active one).
  dtpTemp->setSelectedSection(QDateTimeEdit::DaySection);
}

void TSettingsForm::dtpTempChange() {
  // Signals that arrive while the editor is closed write nothing.
  if (dtpTemp->isHidden()) return;
  eTempNoPeriod->hide();
  SetRightsCell(fDateRow, fDateColumn, dtpTemp->date().toString(kDateFormat));
}

void TSettingsForm::bTempClearClick() {
  // Writes "Бессрочно" back into the cell and shows it over the picker, which stays open.
  SetRightsCell(fDateRow, fDateColumn, kNoPeriod);
  eTempNoPeriod->show();
}

void TSettingsForm::HideDateEditor() {
  dtpTemp->hide();
  bTempClear->hide();
  eTempNoPeriod->hide();
}

void TSettingsForm::OpenComboEditor(int row, int column) {
  fComboRow = row;
  fComboColumn = column;
  cbTemp->clear();
  // Column 3 offers the years of cbYear. Column 4 offers the periods 1 to 4, or 1 and 2 when the
  // row's year cell reads 2010, as FillPeriods does.
  if (column == 3) {
    for (int index = 0; index < cbYear->count(); ++index) cbTemp->addItem(cbYear->itemText(index));
  } else {
    const int count = CellText(sgReRegRegnums, row, 3).toInt() == 2010 ? 2 : 4;
    for (int period = 1; period <= count; ++period) cbTemp->addItem(QString::number(period));
  }
  // A cell value not in the list leaves nothing current, so nothing is written until the user
  // picks an item.
  cbTemp->setCurrentIndex(cbTemp->findText(CellText(sgReRegRegnums, row, column)));
  cbTemp->setGeometry(sgReRegRegnums->visualItemRect(sgReRegRegnums->item(row, column)));
  cbTemp->show();
  cbTemp->raise();
  cbTemp->setFocus();
}

void TSettingsForm::CommitComboEditor() {
  // Writes nothing for the trailing row, a row out of range, or a combo with nothing chosen.
  if (fComboRow >= 0 && fComboRow + 1 < sgReRegRegnums->rowCount() && cbTemp->currentIndex() >= 0) {
    SetCellText(sgReRegRegnums, fComboRow, fComboColumn, cbTemp->currentText());
  }
  // Chosen from the keyboard, the value leaves the focus on the grid it was chosen for.
  const bool hadFocus = cbTemp->hasFocus();
  cbTemp->hide();
  if (hadFocus) sgReRegRegnums->setFocus();
}

// ---------------------------------------------------------------------------
// Re-registration

void TSettingsForm::ResetReRegGrid() {
  sgReRegRegnums->setRowCount(0);
  AddEmptyRow(sgReRegRegnums);
}

void TSettingsForm::FillPeriods(int year) {
  cbPeriod->clear();
  // 2010 is the one year reported by half-years.
  if (year == 2010) {
    cbPeriod->addItems({"первое полугодие", "второе полугодие"});
  } else {
    cbPeriod->addItems({"первый квартал", "второй квартал", "третий квартал", "четвертый квартал"});
  }
  // No period starts chosen, so bbReRegAddClick demands an explicit choice after every change of
  // year.
  cbPeriod->setCurrentIndex(-1);
}

void TSettingsForm::bbReRegAddClick() {
  const std::string before = RegNumText(meRegNumBefore);
  const std::string after = RegNumText(meRegNumAfter);
  for (auto [text, field] : {std::pair{before, meRegNumBefore}, std::pair{after, meRegNumAfter}}) {
    // Both numbers must be complete, and the first one refused gets the focus.
    const std::string error = ValidateRegNumStrict(text);
    if (!error.empty()) {
      ShowError(Q(error));
      field->setFocus();
      return;
    }
  }
  // Compares the display texts exactly as typed; the same rule holds in CommitRegNumEditor.
  if (before == after) {
    ShowError(kWrongRegNum);
    meRegNumAfter->setFocus();
    return;
  }
  if (cbYear->currentIndex() < 0) {
    ShowError(QStringLiteral("Необходимо выбрать год!"));
    cbYear->setFocus();
    return;
  }
  if (cbPeriod->currentIndex() < 0) {
    ShowError(QStringLiteral("Необходимо выбрать период!"));
    cbPeriod->setFocus();
    return;
  }
  const int row = sgReRegRegnums->rowCount() - 1;
  SetCellText(sgReRegRegnums, row, 0, QString::number(row + 1));
  SetCellText(sgReRegRegnums, row, 1, Q(before));
  SetCellText(sgReRegRegnums, row, 2, Q(after));
  SetCellText(sgReRegRegnums, row, 3, cbYear->currentText());
  // The period is stored as its position from 1: "второй квартал" becomes 2.
  SetCellText(sgReRegRegnums, row, 4, QString::number(cbPeriod->currentIndex() + 1));
  AddEmptyRow(sgReRegRegnums);
  meRegNumBefore->clear();
  meRegNumAfter->clear();
  cbYear->setCurrentIndex(1);
  cbPeriod->setCurrentIndex(1);
}

void TSettingsForm::bbReRegRemoveClick() {
  const int row = SelectedRow(sgReRegRegnums);
  if (Confirm(QStringLiteral("Вы действительно хотите удалить запись?"))) DeleteReRegRow(row);
}

void TSettingsForm::DeleteReRegRow(int row) {
  if (row < 0 || row + 1 >= sgReRegRegnums->rowCount()) {
    ShowInfo(QStringLiteral("Невозможно удалить ") + QString::number(row + 1) + QStringLiteral(" строку!"));
    return;
  }
  // The shared editors may lie over the row being removed, so they close first without writing.
  HideRegNumEditor();
  cbTemp->hide();
  sgReRegRegnums->removeRow(row);
  Renumber(sgReRegRegnums);
}

void TSettingsForm::sgReRegRegnumsDblClick(int row, int column) {
  if (row < 0 || row + 1 >= sgReRegRegnums->rowCount()) return;
  if (column == 1 || column == 2) {
    fEditTarget = TEditTarget::ReRegCell;
    fEditRow = row;
    fEditColumn = column;
    OpenRegNumEditor(sgReRegRegnums, sgReRegRegnums->visualItemRect(sgReRegRegnums->item(row, column)),
                     CellText(sgReRegRegnums, row, column));
  } else if (column == 3 || column == 4) {
    OpenComboEditor(row, column);
  }
}

// ---------------------------------------------------------------------------
// Saving

void TSettingsForm::bbEnterPasswordClick(TLoginTarget target) {
  // Modal and on the stack, gone once it closes.
  TLoginForm login(this, target);
  login.exec();
}

// Writes every control into the settings, then emits settingsSaved and accepts; done() then resets
// the editors and pickers.
void TSettingsForm::bbSaveClick() {
  TSettings& settings = TSettings::GetInstance();
  settings.fCompareTerrCodes = cbNordCheck->isChecked();
  settings.FCompareTerrCodesExtMode = cbAdvancedNordCheck->isChecked();
  settings.FSaveULPass = cbSavePassword->isChecked();
  settings.FGetLastListFromUL = cbUseLastWhenNoListOnDate->isChecked();
  settings.FDebug = cbDebug->isChecked();
  settings.FCheckPerFormat = cbListFormatCheck->isChecked();
  settings.FULMachine = S(eServerNameOrIP->text());
  settings.FULPort = S(ePort->text());
  settings.FULAppName = S(eAppName->text());

  // Rows that the filter hides belong to the list all the same.
  if (filtered) {
    EndFilter();
    // Blocked because EndFilter has already shown every row, and the slot would only filter again.
    const QSignalBlocker blocker(MaskEdit1);
    MaskEdit1->clear();
    RefillBasicList();
  }
  // Replaces the settings' rights list with the grid's rows.
  GridToRights(settings.FTerrCodeRightList);

  // The re-registration list is rebuilt from every row but the trailing one. A year or period that
  // does not parse is stored as 0.
  settings.FCrossList.clear();
  for (int row = 0; row + 1 < sgReRegRegnums->rowCount(); ++row) {
    settings.CrossListAddElement(S(CellText(sgReRegRegnums, row, 1)), S(CellText(sgReRegRegnums, row, 2)),
                                 StrToIntDef(S(CellText(sgReRegRegnums, row, 3)), 0),
                                 StrToIntDef(S(CellText(sgReRegRegnums, row, 4)), 0));
  }

  settings.FCrossServerName = S(eLORSServerNameOrIP->text());
  settings.FCrossServerBase = S(eLORSBase->text());
  settings.FCrossServerPort = S(eLORSPort->text());
  settings.FCrossAutoUpdate = cbCAutoUpdate->isChecked();
  settings.FCrossSavePass = cbLORSSavePassword->isChecked();

  // Emitted while the dialog is still open, before accept() closes it.
  emit settingsSaved();
  accept();
}

}  // namespace morvel
