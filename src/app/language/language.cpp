#include "app/language/language.h"

#include "app/language/stream_ini.h"
#include "layout/page_options.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>

namespace strellis {

namespace {

const char* const kLanguageNames[kLanguageCount] = {"English", "French",    "German", "Greek",
                                                    "italian", "Janpanese", "korean", "Portuguese",
                                                    "Spanish", "Thai"};

const char* const kMessageNames[kDlgMessageCount] = {"pmErr_NoFile",
                                                     "pmErr_WrongFileType",
                                                     "pmErr_WrongBarcodeData",
                                                     "pmErr_DupeGridCol",
                                                     "pmErr_WrongColName",
                                                     "pmErr_NoFilenameForPrint",
                                                     "pmInfo_SaveChanges",
                                                     "pmInfo_Input",
                                                     "pmInfo_InputGridColName",
                                                     "pmInfo_NoPrinter",
                                                     "pmConf_ReplaceGridData",
                                                     "pmConf_DelGridRow",
                                                     "pmConf_DelGridCol",
                                                     "pmConf_EmptyGridCol",
                                                     "pmConf_EmptyGridRow",
                                                     "pmInfo_InputTemplateName",
                                                     "pmConf_DelTemplate",
                                                     "pmConf_DelImage",
                                                     "pmInfo_OpenExportFolder"};

const char* const kPropertyNames[kGraphPropertiesCount] = {"catPage",
                                                           "catNormal",
                                                           "catData",
                                                           "catText",
                                                           "catImage",
                                                           "catBarcode",
                                                           "proLabelWidth",
                                                           "proLabelHeight",
                                                           "proLabelShape",
                                                           "proLabelHole",
                                                           "proPaperWidth",
                                                           "proPaperHeight",
                                                           "proPaperType",
                                                           "proCurrentPrinter",
                                                           "proLableLayout",
                                                           "proOutputOrderHTL",
                                                           "proOutputOrderHLB",
                                                           "proOutputOrderHRT",
                                                           "proOutputOrderHRB",
                                                           "proOutputOrderVLT",
                                                           "proOutputOrderVLB",
                                                           "proOutputOrderVRT",
                                                           "proOutputOrderVRB",
                                                           "proName",
                                                           "proX",
                                                           "proY",
                                                           "proWidth",
                                                           "proHeight",
                                                           "proAngle",
                                                           "proPenColor",
                                                           "proPenColorAlpha",
                                                           "proPenWidth",
                                                           "proPenStyle",
                                                           "proBrushColor",
                                                           "proBrushColorAlpha",
                                                           "proBrushStyle",
                                                           "proBrushFillPattern",
                                                           "proBrushPatternBackColor",
                                                           "proBrushPatternColor",
                                                           "proBrushGradientStartColor",
                                                           "proBrushGradientColor",
                                                           "proBrushGradientAngle",
                                                           "proFont",
                                                           "proPolygonVertices",
                                                           "proPolygonRadius",
                                                           "proGridRows",
                                                           "proGridCols",
                                                           "proGridLeft",
                                                           "proGridTop",
                                                           "proGridRight",
                                                           "proGridBottom",
                                                           "proImageAspectRatio",
                                                           "proImageOriginalSize",
                                                           "proImageEmbed",
                                                           "proTextType",
                                                           "proWordWrap",
                                                           "proTextAlignH",
                                                           "proTextAlignV",
                                                           "proTextData",
                                                           "proBarcodeData",
                                                           "proImageData",
                                                           "proDataType",
                                                           "proDataCol",
                                                           "proDataExpression",
                                                           "proBarcodeSuppDataType",
                                                           "proBarcodeSuppData",
                                                           "proBarcodeSuppDataExpression",
                                                           "proDataGridSource",
                                                           "proDataGridRows",
                                                           "proDataGridCols",
                                                           "proDataGridReadOnly",
                                                           "proDataGridQtyCol",
                                                           "proMousePos",
                                                           "proUnitName",
                                                           "proUnitCm",
                                                           "proUnitMm",
                                                           "proUnitInch",
                                                           "proActivatedGraph",
                                                           "proSymbology",
                                                           "proDisplayCode",
                                                           "proEncodeCtrlText",
                                                           "proEncodeCtrlCode",
                                                           "proFormatHumanReadableText",
                                                           "proCodeAlignment",
                                                           "proChecksum",
                                                           "proDisplayChecksum",
                                                           "proAddStartStopChar",
                                                           "proDisplayStartStopChar",
                                                           "proStartChar",
                                                           "proStopChar",
                                                           "proDisplayIndicator",
                                                           "proBarcodeAlign",
                                                           "proExtended",
                                                           "proSupplement",
                                                           "proChecksumMode",
                                                           "proMode",
                                                           "proCodeFormat",
                                                           "proEncoding",
                                                           "proPattern",
                                                           "proVersion",
                                                           "proErrorCorrection",
                                                           "proParseTilde",
                                                           "proBarWidth",
                                                           "proBarHeight",
                                                           "proBarRatio",
                                                           "proModuleWidth",
                                                           "proGuardBar",
                                                           "proGuardBarHeight",
                                                           "proBearerBarStyle",
                                                           "proBearerBarWidth",
                                                           "proSupplementSeparation",
                                                           "proSupplementTopMargin",
                                                           "proCode128CharSet",
                                                           "proPdf417Rows",
                                                           "proPdf417Columns",
                                                           "proPdf417Truncated",
                                                           "proPdf417Micro",
                                                           "proIsbt128DataStructure",
                                                           "proMaxiSymbolCount",
                                                           "proMaxiSymbolIdx",
                                                           "proMaxiServiceClass",
                                                           "proMaxiCountryCode",
                                                           "proMaxiZipCode",
                                                           "proDataMatrixGS1Mode"};

template <typename T, int N>
bool FromName(const char* const (&names)[N], const QString& name, T& id) {
    const QString wanted = name.trimmed();
    for (int i = 0; i < N; ++i)
        if (wanted.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) {
            id = static_cast<T>(i);
            return true;
        }
    return false;
}

// Fills a dictionary from a section's "key=value" lines; a missing or empty section keeps
// the dictionary as it was. Keys that name no identifier are skipped.
template <typename T, int N>
void ReadDictionary(const TStreamIni& table, const QString& section, const char* const (&names)[N],
                    QHash<T, QString>& dict) {
    const QStringList lines = table.ReadSectionValues(section);
    if (lines.isEmpty())
        return;
    dict.clear();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? line : line.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        T id;
        if (FromName(names, key, id) && !dict.contains(id))
            dict.insert(id, value);
    }
}

// Sets the first of the named properties the object has; false when it has none of them.
// Window titles and wizard page titles show their text as it is, without mnemonics.
bool ShowsTextLiterally(const QObject* object, const char* property) {
    return qstrcmp(property, "windowTitle") == 0 ||
           (qstrcmp(property, "title") == 0 && object->inherits("QWizardPage"));
}

bool SetTextProperty(QObject* object, std::initializer_list<const char*> names,
                     const QString& value) {
    for (const char* name : names)
        if (object->metaObject()->indexOfProperty(name) >= 0) {
            object->setProperty(name,
                                ShowsTextLiterally(object, name) ? PlainCaption(value) : value);
            return true;
        }
    return false;
}

bool IsActionName(const QString& name) {
    return name.startsWith(QLatin1String("Act_")) || name.startsWith(QLatin1String("QAct_")) ||
           name.startsWith(QLatin1String("RPage_")) || name.startsWith(QLatin1String("RGroup_"));
}

} // namespace

QString LanguageName(TLanguageType language) {
    const int i = int(language);
    return QString::fromLatin1(kLanguageNames[i >= 0 && i < kLanguageCount ? i : 0]);
}

QString DlgMessageName(TDlgMessage id) {
    const int i = int(id);
    return i >= 0 && i < kDlgMessageCount ? QString::fromLatin1(kMessageNames[i]) : QString();
}

QString GraphPropertyName(TGraphProperties id) {
    const int i = int(id);
    return i >= 0 && i < kGraphPropertiesCount ? QString::fromLatin1(kPropertyNames[i]) : QString();
}

bool DlgMessageFromName(const QString& name, TDlgMessage& id) {
    return FromName(kMessageNames, name, id);
}

bool GraphPropertyFromName(const QString& name, TGraphProperties& id) {
    return FromName(kPropertyNames, name, id);
}

QString LanguageTablePath(TLanguageType language) {
    const QString file = LanguageName(language) + QStringLiteral(".ini");
    const QString exact = QStringLiteral(":/languages/") + file;
    if (QFile::exists(exact))
        return exact;
    // Resource names compare without regard to case.
    const QDir dir(QStringLiteral(":/languages"));
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(file, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

QString LanguageDisplayName(TLanguageType language) {
    const TStreamIni table(BuiltInLanguageTable(language));
    const QString name =
        table.ReadString(QStringLiteral("Information"), QStringLiteral("Language")).trimmed();
    return name.isEmpty() ? LanguageName(language) : name;
}

QString PlainCaption(const QString& caption) {
    // A mnemonic in parentheses after the text ("開く(&O)") goes with them.
    static const QRegularExpression trailingMnemonic(QStringLiteral("\\(&[^&]\\)"));
    QString text = caption;
    text.remove(trailingMnemonic);
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            plain += text[i];
        } else if (i + 1 < text.size()) {
            plain += text[++i]; // "&&" shows one "&", "&O" shows "O"
        }
    }
    return plain;
}

void SplitCaptionHint(const QString& value, QString& caption, QString& hint) {
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        caption = value.trimmed();
        hint.clear();
    } else {
        caption = value.left(bar).trimmed();
        hint = value.mid(bar + 1).trimmed();
    }
}

QByteArray BuiltInLanguageTable(TLanguageType language) {
    QFile file(LanguageTablePath(language));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

TLanguage::TLanguage(const QList<QObject*>& windows, TLanguageTableSource source)
    : FSource(source ? std::move(source) : TLanguageTableSource(BuiltInLanguageTable)) {
    for (QObject* window : windows)
        if (window)
            FWindows.append(window);
    LoadTable();
    TranslateAll();
}

TLanguage::~TLanguage() = default;

void TLanguage::SetLanguage(TLanguageType value) {
    if (value == FLanguage || int(value) < 0 || int(value) >= kLanguageCount)
        return;
    FLanguage = value;
    LoadTable();
    TranslateAll();
}

void TLanguage::LoadTable() {
    FTable = std::make_unique<TStreamIni>(FSource(FLanguage));
    ReadDictionary(*FTable, QStringLiteral("Properties"), kPropertyNames, FPropertyDict);
    ReadDictionary(*FTable, QStringLiteral("Messages"), kMessageNames, FMessageDict);
}

QString TLanguage::OutputOrderText(TOutputOrder order) const {
    TGraphProperties id;
    if (GraphPropertyFromName(OutputOrderKey(order), id)) {
        const QString text = Property(id);
        if (!text.isEmpty())
            return text;
    }
    return OutputOrderIdent(order);
}

QStringList TLanguage::OutputOrderTexts() const {
    QStringList texts;
    for (int order = ooHLT; order <= ooVRB; ++order)
        texts.append(OutputOrderText(TOutputOrder(order)));
    return texts;
}

QString TLanguage::SoftwareName() const {
    return FTable->ReadString(QStringLiteral("Information"), QStringLiteral("Software Name"),
                              QStringLiteral("Tavik Strellis 7"));
}

bool TLanguage::ActionText(const QString& name, QString& caption, QString& hint) const {
    return ControlText(QStringLiteral("Actions"), name, caption, hint);
}

bool TLanguage::ControlText(const QString& window, const QString& control, QString& caption,
                            QString& hint) const {
    const QString value = FTable->ReadString(window, control);
    if (value.trimmed().isEmpty())
        return false;
    SplitCaptionHint(value, caption, hint);
    return true;
}

QString TLanguage::FixedText(const QString& english) const {
    const QString text = FTable->ReadString(QStringLiteral("Texts"), english).trimmed();
    return text.isEmpty() ? english : text;
}

void TLanguage::AddWindow(QObject* window) {
    if (window && !FWindows.contains(window))
        FWindows.append(window);
}

void TLanguage::RemoveWindow(QObject* window) {
    FWindows.removeAll(window);
}

void TLanguage::TranslateAll() const {
    for (const QPointer<QObject>& window : FWindows)
        if (window)
            TranslateWindow(window);
}

void TLanguage::TranslateWindow(QObject* window) const {
    if (!window)
        return;
    const QString section = window->objectName();
    const QString software = SoftwareName();

    const QString title = FTable->ReadString(section, QStringLiteral("Caption"));
    if (!title.trimmed().isEmpty()) {
        QString caption, hint;
        SplitCaptionHint(title, caption, hint);
        SetTextProperty(window, {"windowTitle", "title", "text"}, caption);
    }

    // Children in creation order.
    for (QObject* child : window->findChildren<QObject*>()) {
        const QString name = child->objectName();
        if (name.isEmpty())
            continue;
        if (name == QLatin1String("MainRibbon")) {
            SetTextProperty(child, {"title", "text", "windowTitle"}, software);
            continue;
        }
        QString caption, hint;
        const bool found = IsActionName(name) ? ActionText(name, caption, hint)
                                              : ControlText(section, name, caption, hint);
        if (!found)
            continue;
        if (!SetTextProperty(child, {"text", "title", "windowTitle"}, caption))
            continue; // nothing to show a caption on
        SetTextProperty(child, {"toolTip"}, hint);
        if (child->metaObject()->indexOfProperty("statusTip") >= 0)
            child->setProperty("statusTip", hint);
    }
}

} // namespace strellis
