#include "platform/ui/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/core/AsciiCase.h"
#include "platform/core/Exception.h"
#include "platform/ui/XSelectionReader.h"

namespace {

// Registered numbers start where the platform's did, above the predefined ones.
constexpr uint32_t kFirstRegistered = 0xC000;

std::vector<std::string>& RegisteredNames() {
  static std::vector<std::string> names;
  return names;
}

class VectorBlock : public TClipboardBlock {
public:
  explicit VectorBlock(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const uint8_t* Data() const override { return bytes_.data(); }
  size_t Size() const override { return bytes_.size(); }

private:
  std::vector<uint8_t> bytes_;
};

class ByteArrayBlock : public TClipboardBlock {
public:
  explicit ByteArrayBlock(QByteArray bytes) : bytes_(std::move(bytes)) {}
  const uint8_t* Data() const override { return reinterpret_cast<const uint8_t*>(bytes_.constData()); }
  size_t Size() const override { return static_cast<size_t>(bytes_.size()); }

private:
  QByteArray bytes_;
};

}  // namespace

struct TClipboardBuffer::Storage {
  QByteArray bytes;
};

TClipboardBuffer::TClipboardBuffer(size_t size)
    : storage_(new Storage{QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized)}) {}

TClipboardBuffer::~TClipboardBuffer() = default;

uint8_t* TClipboardBuffer::Bytes() { return reinterpret_cast<uint8_t*>(storage_->bytes.data()); }

const uint8_t* TClipboardBuffer::Data() const {
  return reinterpret_cast<const uint8_t*>(storage_->bytes.constData());
}

size_t TClipboardBuffer::Size() const { return static_cast<size_t>(storage_->bytes.size()); }

void TClipboard::SetData(uint32_t format, std::vector<uint8_t> bytes) {
  SetBlock(format, std::make_shared<const VectorBlock>(std::move(bytes)));
}

namespace {

// Every program of the suite offers a registered format under the same media type, so that
// they find each other's data; other programs can offer it too, so readers check what they get.
QString MediaType(uint32_t format) {
  if (format == CF_TEXT) return QStringLiteral("text/plain");
  const auto& names = RegisteredNames();
  if (format < kFirstRegistered || format - kFirstRegistered >= names.size())
    throw Exception("The clipboard format " + std::to_string(format) + " was never registered");
  std::string type = "application/x-";
  for (char c : names[format - kFirstRegistered]) type += LowerAscii(c);
  return QString::fromStdString(type);
}

// The block the program itself put on the clipboard, kept without a copy. Another program that
// asks for it is served bytes that outlive a replacement while it reads: a filled buffer's own
// (shared, not copied), any other block's copy.
class BlockMimeData : public QMimeData {
public:
  BlockMimeData(QString type, std::shared_ptr<const TClipboardBlock> block)
      : type_(std::move(type)), block_(std::move(block)) {}

  QStringList formats() const override { return {type_}; }
  bool hasFormat(const QString& type) const override { return type == type_; }
  const std::shared_ptr<const TClipboardBlock>& Block() const { return block_; }

protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != type_) return {};
    if (const auto* buffer = dynamic_cast<const TClipboardBuffer*>(block_.get()))
      return buffer->Stored().bytes;
    return QByteArray(reinterpret_cast<const char*>(block_->Data()), static_cast<qsizetype>(block_->Size()));
  }

private:
  QString type_;
  std::shared_ptr<const TClipboardBlock> block_;
};

// The system clipboard through Qt: in-process under the offscreen platform, shared with other
// programs under X11, where the data lives as long as the program that set it (or a clipboard
// manager that took it over when that program ended).
class SystemClipboard : public TClipboard {
public:
  bool HasFormat(uint32_t format) override {
    const QMimeData* data = Board().mimeData();
    return data && data->hasFormat(MediaType(format));
  }

  void SetBlock(uint32_t format, std::shared_ptr<const TClipboardBlock> block) override {
    const QString type = MediaType(format);
    if (!block) block = std::make_shared<const VectorBlock>(std::vector<uint8_t>{});
    if (format == CF_TEXT) {
      auto* data = new QMimeData;
      data->setData(type, QByteArray(reinterpret_cast<const char*>(block->Data()), qsizetype(block->Size())));
      Board().setMimeData(data);
      return;
    }
    Board().setMimeData(new BlockMimeData(type, std::move(block)));
  }

  std::shared_ptr<const TClipboardBlock> GetData(uint32_t format) override {
    const QString type = MediaType(format);
    const QMimeData* data = Board().mimeData();
    if (!data || !data->hasFormat(type)) return nullptr;
    if (const auto* own = dynamic_cast<const BlockMimeData*>(data))
      return own->Block()->Size() ? own->Block() : nullptr;
    if (XSelectionReader* reader = OtherProgramsReader()) return reader->Read(type.toStdString());
    QByteArray bytes = data->data(type);
    if (bytes.isEmpty()) return nullptr;
    return std::make_shared<const ByteArrayBlock>(std::move(bytes));
  }

private:
  // Under X, another program's data comes through a reader of its own; null elsewhere, while
  // this program owns the clipboard (it could not answer itself while the reader waits) or when
  // no connection can be made.
  XSelectionReader* OtherProgramsReader() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || Board().ownsClipboard()) return nullptr;
    if (!reader_) reader_ = std::make_unique<XSelectionReader>(std::string());
    return reader_->Usable() ? reader_.get() : nullptr;
  }

  static QClipboard& Board() {
    QClipboard* board =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!board) throw Exception("The clipboard cannot be used before the application object is made");
    return *board;
  }

  std::unique_ptr<XSelectionReader> reader_;
};

TClipboard* replacement = nullptr;

}  // namespace

uint32_t RegisterClipboardFormat(const std::string& name) {
  auto& names = RegisteredNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return kFirstRegistered + static_cast<uint32_t>(i);
  names.push_back(name);
  return kFirstRegistered + static_cast<uint32_t>(names.size() - 1);
}

TClipboard& Clipboard() {
  static SystemClipboard system;
  return replacement ? *replacement : system;
}

TClipboard* SetClipboard(TClipboard* clipboard) {
  TClipboard* before = replacement;
  replacement = clipboard;
  return before;
}

bool TMemoryClipboard::HasFormat(uint32_t format) { return blocks_.count(format) != 0; }

void TMemoryClipboard::SetBlock(uint32_t format, std::shared_ptr<const TClipboardBlock> block) {
  blocks_.clear();
  if (block && block->Size() > 0) blocks_[format] = std::move(block);
}

std::shared_ptr<const TClipboardBlock> TMemoryClipboard::GetData(uint32_t format) {
  const auto found = blocks_.find(format);
  return found == blocks_.end() ? nullptr : found->second;
}
