// The label service through real HTTP on a local port: its routes, its error answers, the
// token off the loopback address, and print jobs through a fake print system recorded in the log.
#include "layout/printers.h"
#include "output/print_log.h"
#include "output/raw_printer.h"
#include "service/label_service.h"
#include "support/barcode_check.h"
#include "support/fake_printers.h"
#include "support/pdf_info.h"
#include "support/process_run.h"
#include "support/zpl_reader.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <httplib.h>
#include <zip.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace strellis;
using namespace strellis::service;

namespace {

// Each test copies two example projects into a fresh templates folder, installs a printer backend
// with one printer, and fills in a ServiceConfig with small limits. StartService then builds a
// LabelService from that config, starts it on a port the system picks, and opens an httplib client
// to it. Tests change Config before calling StartService, because the service reads it only when
// built. Print jobs are answered with 202 at once and run in the background, so tests poll them
// through Finished. Some tests then reset the service and read the job log directly.
const QString kExamples = QStringLiteral(STRELLIS_SOURCE_DIR "/examples/");

// Gives an empty object when there was no response or the body is not a JSON object, so a later
// value() on it yields an undefined value and the expectation fails instead of crashing.
QJsonObject Json(const httplib::Result& r) {
    return r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
}

// Compact serialisation, sent as the body of JSON posts.
std::string Body(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Names of the entries of a zip archive held in memory.
QStringList ZipEntries(const std::string& bytes) {
    QStringList names;
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip does not free the buffer, so bytes must stay alive until zip_close; the
    // caller's string lives for the whole call.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // When opening fails, the source still belongs to the caller and is freed here; any failure
    // gives an empty list, which makes a size check fail.
    if (!archive) {
        if (source)
            zip_source_free(source);
        return names;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.append(QString::fromUtf8(zip_get_name(archive, i, 0)));
    // After a successful open, closing the archive also releases the source it took over.
    zip_close(archive);
    return names;
}

// Each test gets its own temporary folders, so templates, the log and job ids start fresh every
// time.
class LabelServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A temporary folder that could not be made would make every copy below fail, so the test
        // stops here.
        ASSERT_TRUE(Templates.isValid());
        for (const char* name : {"price-labels.kzt7", "address-labels.kzt7"})
            ASSERT_TRUE(QFile::copy(kExamples + name, Templates.filePath(name)));
        // A project outside the templates folder that no name may reach.
        ASSERT_TRUE(QFile::copy(kExamples + "price-labels.kzt7",
                                Outside.filePath(QStringLiteral("secret.kzt7"))));
        // One printer named Zebra at 300 dpi, also the default, so jobs with printer "Zebra" are
        // sent through this backend.
        auto printers = std::make_unique<strellis::testing::TFakePrinters>();
        strellis::testing::TFakePrinters::TPrinter zebra;
        zebra.Device = {QStringLiteral("Zebra"), QStringLiteral("ZPL"), QStringLiteral("usb://")};
        zebra.Mode = strellis::testing::ModeWithPaper(9);
        zebra.Dpi = 300;
        printers->Installed = {zebra};
        printers->DefaultName = QStringLiteral("Zebra");
        // The raw pointer stays usable after ownership moves to SetPrinterBackend, until TearDown
        // clears the backend; tests read Jobs and set FailSubmit through it.
        Printers = printers.get();
        SetPrinterBackend(std::move(printers));
        Config.TemplatesFolder = Templates.path();
        // Port 0 lets the system choose a free port; Service->Port() gives the one actually bound.
        Config.Port = 0;
        // The log lives in the folder outside the templates, so the error answers can be checked
        // for never naming either folder.
        Config.LogLocation = Outside.filePath(QStringLiteral("log.sqlite"));
        Config.Workers = 2;
        // These limits are what the refusal cases exceed: a 100 KiB body against 64 KiB, 21
        // records against 20, and 51 copies or 2 records × 26 copies = 52 labels against 50.
        Config.MaxBodyBytes = 64 * 1024;
        Config.MaxRecords = 20;
        Config.MaxLabels = 50;
    }

    void TearDown() override {
        // The service goes first, so no worker still uses the printer backend when it is cleared
        // on the next line.
        Service.reset();
        SetPrinterBackend(nullptr);
    }

    void StartService() {
        Service = std::make_unique<LabelService>(Config);
        // Start reports failure as a text rather than by throwing; an empty text means the service
        // is listening.
        const QString error = Service->Start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        Client = std::make_unique<httplib::Client>("127.0.0.1", Service->Port());
        // Rendering and printing can take a while, so the client waits up to 60 seconds for an
        // answer.
        Client->set_read_timeout(60, 0);
    }

    httplib::Result Post(const std::string& path, const QJsonObject& body) {
        // The path is taken as std::string so tests can build job routes by concatenation.
        return Client->Post(path.c_str(), Body(body), "application/json");
    }

    // The job once it has ended (or as it is after a while).
    QJsonObject Finished(qint64 id) {
        QJsonObject job;
        // At most 600 polls 50 ms apart, about 30 seconds; if the job is still running then, its
        // running state is returned and the caller's state check fails.
        for (int i = 0; i < 600; ++i) {
            job = Json(Client->Get(("/v1/jobs/" + std::to_string(id)).c_str()));
            // Any state other than "running", such as "done" or "failed", ends the wait.
            if (job.value(QStringLiteral("state")).toString() != QLatin1String("running"))
                break;
            QThread::msleep(50);
        }
        return job;
    }

    // Holds the projects the service may list and load by name.
    QTemporaryDir Templates;
    // Holds the out-of-reach secret.kzt7 project and the log file.
    QTemporaryDir Outside;
    // Not owned; the backend itself is owned by whatever SetPrinterBackend keeps.
    strellis::testing::TFakePrinters* Printers = nullptr;
    ServiceConfig Config;
    std::unique_ptr<LabelService> Service;
    std::unique_ptr<httplib::Client> Client;
};

// A record for the price-labels project with a fixed price; only the product and the EAN-13 text
// vary.
QJsonObject PriceRecord(const QString& product, const QString& ean) {
    return {{QStringLiteral("Product"), product},
            {QStringLiteral("Price"), 1.25},
            {QStringLiteral("EAN"), ean}};
}

TEST_F(LabelServiceTest, HealthTemplatesAndTheDescription) {
    StartService();
    // Health is the plain liveness check and needs no body.
    const auto health = Client->Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(Json(health).value(QStringLiteral("status")).toString(), QStringLiteral("ok"));

    const auto templates = Client->Get("/v1/templates");
    ASSERT_TRUE(templates);
    ASSERT_EQ(templates->status, 200);
    const QJsonArray list =
        QJsonDocument::fromJson(QByteArray::fromStdString(templates->body)).array();
    // Only the two copied projects are listed; secret.kzt7 in the other folder is not.
    ASSERT_EQ(list.size(), 2);
    // The test expects address-labels first and price-labels second.
    const QJsonObject address = list[0].toObject();
    const QJsonObject price = list[1].toObject();
    EXPECT_EQ(address.value(QStringLiteral("name")).toString(), QStringLiteral("address-labels"));
    EXPECT_EQ(price.value(QStringLiteral("name")).toString(), QStringLiteral("price-labels"));
    // The columns are the record fields the project uses, in the order the project gives them.
    EXPECT_EQ(
        price.value(QStringLiteral("columns")).toArray(),
        (QJsonArray{QStringLiteral("Product"), QStringLiteral("Price"), QStringLiteral("EAN")}));
    const QJsonObject label = price.value(QStringLiteral("label")).toObject();
    // Label size in millimetres; 48.5 mm is the width the pixel and dot counts below are derived
    // from.
    EXPECT_DOUBLE_EQ(label.value(QStringLiteral("width_mm")).toDouble(), 48.5);
    EXPECT_DOUBLE_EQ(label.value(QStringLiteral("height_mm")).toDouble(), 25.4);

    // The description served is the one kept with the sources and names every route.
    const auto yaml = Client->Get("/v1/openapi.yaml");
    ASSERT_TRUE(yaml);
    EXPECT_EQ(yaml->status, 200);
    QFile file(QStringLiteral(STRELLIS_SOURCE_DIR "/src/service/openapi.yaml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The served YAML must equal the source file byte for byte.
    EXPECT_EQ(QByteArray::fromStdString(yaml->body), file.readAll());
    // Each route key with its trailing colon must appear in the YAML.
    for (const char* route : {"/v1/health:", "/v1/templates:", "/v1/render:", "/v1/jobs:",
                              "/v1/jobs/{id}:", "/v1/jobs/{id}/reprint:", "/v1/openapi.yaml:"})
        EXPECT_NE(yaml->body.find(route), std::string::npos) << route;
}

TEST_F(LabelServiceTest, RenderGivesPngZipOrPdfOfTheRecords) {
    StartService();
    // One label: a PNG whose barcode holds the record's value.
    const auto one =
        Post("/v1/render", {{"template", "price-labels"},
                            {"format", "png"},
                            {"records", QJsonArray{PriceRecord("Tea", "5901234123457")}},
                            {"options", QJsonObject{{"dpi", 300}}}});
    ASSERT_TRUE(one);
    ASSERT_EQ(one->status, 200) << one->body;
    EXPECT_EQ(one->get_header_value("Content-Type"), "image/png");
    const QImage image = QImage::fromData(QByteArray::fromStdString(one->body), "PNG");
    ASSERT_FALSE(image.isNull());
    // 48.5 mm is 48.5 / 25.4 ≈ 1.909 inches, so about 573 pixels at 300 dpi; 2 pixels of slack
    // allow for rounding.
    EXPECT_NEAR(image.width(), 48.5 / 25.4 * 300, 2);
    // Decoding the rendered barcode proves the record's EAN value reached the image, not only that
    // an image came back.
    const strellis::testing::Decoded decoded = strellis::testing::DecodeImage(image, "EAN-13");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "5901234123457");

    // Several labels: a zip of PNGs, one per label, copies included.
    const auto several =
        Post("/v1/render", {{"template", "price-labels"},
                            {"records", QJsonArray{PriceRecord("Tea", "5901234123457"),
                                                   PriceRecord("Rice", "4006381333931")}},
                            {"options", QJsonObject{{"copies", 2}, {"dpi", 100}}}});
    ASSERT_TRUE(several);
    ASSERT_EQ(several->status, 200) << several->body;
    // With no format given and more than one label, the answer is a zip instead of one PNG.
    EXPECT_EQ(several->get_header_value("Content-Type"), "application/zip");
    // Two records × 2 copies = 4 PNG entries; on a mismatch the entry names are printed.
    EXPECT_EQ(ZipEntries(several->body).size(), 4)
        << ZipEntries(several->body).join(' ').toStdString();

    // PDF: the sheet layout of the project, one file; "set" gives every record the value.
    const auto pdf =
        Post("/v1/render",
             {{"template", "address-labels"},
              {"format", "pdf"},
              {"records", QJsonArray{QJsonObject{{"Name", "Ann"}}, QJsonObject{{"Name", "Bob"}}}},
              {"set", QJsonObject{{"Street", "1 Road"}, {"City", "Oslo"}, {"Country", "Norway"}}}});
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->status, 200) << pdf->body;
    EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
    // The PDF is written to a file because ReadPdfInfo reads it by path.
    QTemporaryDir folder;
    QFile out(folder.filePath(QStringLiteral("labels.pdf")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(pdf->body));
    out.close();
    const strellis::testing::PdfInfo info = strellis::testing::ReadPdfInfo(out.fileName());
    ASSERT_TRUE(info.Read) << info.Output.toStdString();
    // Both address labels fit on one sheet, so a single page is expected.
    EXPECT_EQ(info.Pages, 1);
}

// ZPL for a label printer: the example's EAN-13 is too small to lay on whole dots at 203 dpi,
// which the service says first; kept going, the stream reads back into labels that decode.
TEST_F(LabelServiceTest, RenderGivesZplForLabelPrinters) {
    StartService();
    const QJsonArray records{PriceRecord("Tea", "5901234123457"),
                             PriceRecord("Rice", "4006381333931")};
    const auto refused =
        Post("/v1/render", {{"template", "price-labels"}, {"format", "zpl"}, {"records", records}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422) << refused->body;
    EXPECT_NE(refused->body.find("203 dpi"), std::string::npos) << refused->body;

    const auto zpl = Post("/v1/render", {{"template", "price-labels"},
                                         {"format", "zpl"},
                                         {"records", records},
                                         {"keep_going", true}});
    ASSERT_TRUE(zpl);
    ASSERT_EQ(zpl->status, 200) << zpl->body;
    // With keep_going the same request renders, and the stream must parse without error.
    EXPECT_EQ(zpl->get_header_value("Content-Type"), "application/zpl");
    const strellis::testing::ZplStream stream =
        strellis::testing::ReadZpl(QByteArray::fromStdString(zpl->body));
    ASSERT_TRUE(stream.Error.isEmpty()) << stream.Error.toStdString();
    // One ZPL format per record, in record order.
    ASSERT_EQ(stream.Formats.size(), 2u);
    const char* expected[] = {"5901234123457", "4006381333931"};
    for (int i = 0; i < 2; ++i) {
        const strellis::testing::ZplFormat& format = stream.Formats[size_t(i)];
        // At 203 dpi, 48.5 / 25.4 × 203 ≈ 388 dots of print width.
        EXPECT_NEAR(format.PrintWidth, 48.5 / 25.4 * 203, 2);
        const strellis::testing::Decoded decoded =
            strellis::testing::DecodeImage(format.Dots, "EAN-13");
        ASSERT_TRUE(decoded.ok) << i;
        EXPECT_EQ(decoded.text, expected[i]);
    }
}

TEST_F(LabelServiceTest, RequestsAtOnceEachGetTheirOwnRecords) {
    // Three workers and six clients, so requests queue and overlap on the workers.
    Config.Workers = 3;
    StartService();
    // Six distinct codes; a mixed-up answer would decode to another request's code.
    const QStringList codes = {"5901234123457", "4006381333931", "9780201379624",
                               "4012345678901", "7612345678900", "0012345678905"};
    std::vector<std::string> answers(static_cast<size_t>(codes.size()));
    std::vector<int> statuses(answers.size(), 0);
    std::vector<std::thread> clients;
    for (int i = 0; i < codes.size(); ++i)
        clients.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", Service->Port());
            client.set_read_timeout(60, 0);
            const auto r = client.Post(
                "/v1/render",
                Body({{"template", "price-labels"},
                      {"records", QJsonArray{PriceRecord(QStringLiteral("P%1").arg(i), codes[i])}},
                      {"options", QJsonObject{{"dpi", 200}}}}),
                "application/json");
            // A failed request leaves status 0, which the checks after the join report.
            if (r) {
                statuses[static_cast<size_t>(i)] = r->status;
                answers[static_cast<size_t>(i)] = r->body;
            }
        });
    // All threads are joined before any answer is checked.
    for (std::thread& client : clients)
        client.join();
    for (int i = 0; i < codes.size(); ++i) {
        ASSERT_EQ(statuses[static_cast<size_t>(i)], 200) << answers[static_cast<size_t>(i)];
        // At 200 dpi with one record and no format, each answer is a single PNG.
        const QImage image =
            QImage::fromData(QByteArray::fromStdString(answers[static_cast<size_t>(i)]), "PNG");
        const strellis::testing::Decoded decoded = strellis::testing::DecodeImage(image, "EAN-13");
        EXPECT_TRUE(decoded.ok) << i;
        EXPECT_EQ(QString::fromStdString(decoded.text), codes[i]);
    }
}

TEST_F(LabelServiceTest, EveryRefusalIsJsonAndNamesNoPathOutside) {
    StartService();
    const QJsonObject good = {{"template", "price-labels"},
                              {"records", QJsonArray{PriceRecord("Tea", "5901234123457")}}};
    // Copies the good body and replaces one key, so each case differs from a valid request in just
    // that key.
    auto with = [&good](const QString& key, const QJsonValue& value) {
        QJsonObject body = good;
        body.insert(key, value);
        return Body(body);
    };
    QJsonArray tooMany;
    // 21 records, one more than Config.MaxRecords.
    for (int i = 0; i < 21; ++i)
        tooMany.append(PriceRecord("Tea", "5901234123457"));
    struct Case {
        const char* method;
        std::string path;
        std::string body;
        int status;
        QString message; // part of the error
    };
    // Path-like names are refused with 400 before any lookup, an unknown plain name gives 404, and
    // a value of the wrong type gives 422.
    const QList<Case> cases = {
        {"POST", "/v1/render", "{not json", 400, "must be a JSON object"},
        {"POST", "/v1/render", "[1]", 400, "must be a JSON object"},
        {"POST", "/v1/render", with("template", "../secret"), 400, "plain name"},
        {"POST", "/v1/render", with("template", "sub/price-labels"), 400, "plain name"},
        {"POST", "/v1/render", with("template", ".."), 400, "plain name"},
        {"POST", "/v1/render", with("template", "nope"), 404, "no template named 'nope'"},
        {"POST", "/v1/render", with("template", 3), 422, "template's name"},
        {"POST", "/v1/render", with("format", "gif"), 422, "png, pdf or zpl"},
        {"POST", "/v1/render", with("records", "x"), 422, "list of objects"},
        {"POST", "/v1/render", with("records", QJsonArray{1}), 422, "record 1 is not an object"},
        {"POST", "/v1/render", with("records", QJsonArray{QJsonObject{{"EAN", QJsonArray{}}}}), 422,
         "must be text, a number"},
        {"POST", "/v1/render", with("records", tooMany), 422, "at most 20 records"},
        {"POST", "/v1/render", with("options", QJsonObject{{"copies", 51}}), 422,
         "options.copies must be a whole number from 1 to 50"},
        {"POST", "/v1/render",
         Body({{"template", "price-labels"},
               {"records", QJsonArray{PriceRecord("Tea", "5901234123457"),
                                      PriceRecord("Rice", "4006381333931")}},
               {"options", QJsonObject{{"copies", 26}}}}),
         422, "would make 52 labels; at most 50"},
        {"POST", "/v1/render", with("options", QJsonObject{{"dpi", 10}}), 422, "options.dpi"},
        {"POST", "/v1/render", with("options", QJsonObject{{"rows", "2-3"}}), 422,
         "within the 1 records"},
        {"POST", "/v1/render", with("keep_going", "yes"), 422, "true or false"},
        {"POST", "/v1/render", with("set", QJsonObject{{"", "x"}}), 422, "without a name"},
        {"POST", "/v1/render", with("records", QJsonArray{PriceRecord("Tea", "5901234123450")}),
         422, "1 problem(s) found"},
        {"POST", "/v1/render", std::string(100 * 1024, ' '), 413, "larger than the service takes"},
        {"GET", "/v1/nothing", "", 404, "no such route"},
        {"GET", "/v1/jobs/99999", "", 404, "no job 99999"},
        {"POST", "/v1/jobs", Body(good), 422, "give the printer"},
        {"POST", "/v1/jobs", with("printer", "Laser"), 422, "no printer named 'Laser'"},
        {"POST", "/v1/jobs/99999/reprint", "{\"reason\":\"x\"}", 404, "no job 99999"},
        {"POST", "/v1/jobs/1/reprint", "{}", 422, "\"reason\""},
    };
    for (const Case& c : cases) {
        // Only GET and POST cases are listed, so any other method string is sent as POST.
        const httplib::Result r = QByteArray(c.method) == "GET"
                                      ? Client->Get(c.path.c_str())
                                      : Client->Post(c.path.c_str(), c.body, "application/json");
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path << " " << c.body.substr(0, 200) << ": " << r->body;
        // Every refusal, routing misses included, is sent as JSON with an "error" text.
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << c.path;
        const QString error = Json(r).value(QStringLiteral("error")).toString();
        EXPECT_TRUE(error.contains(c.message))
            << c.path << " " << c.body.substr(0, 200) << ": " << error.toStdString();
        // No answer may name either temporary folder, whatever the request tried to reach.
        EXPECT_FALSE(QString::fromStdString(r->body).contains(Outside.path()));
        EXPECT_FALSE(QString::fromStdString(r->body).contains(Templates.path()));
    }

    // The findings name the record, the element and the reason; keep_going makes the label.
    const auto findings =
        Post("/v1/render", {{"template", "price-labels"},
                            {"records", QJsonArray{PriceRecord("Tea", "5901234123457"),
                                                   PriceRecord("Bad", "5901234123450")}}});
    ASSERT_TRUE(findings);
    const QJsonArray list = Json(findings).value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject().value(QStringLiteral("record")).toInt(), 2);
    EXPECT_EQ(list[0].toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("5901234123450"));
    // The same bad code passes with keep_going, so findings block rendering only when keep_going
    // is false.
    const auto anyway =
        Post("/v1/render", {{"template", "price-labels"},
                            {"keep_going", true},
                            {"records", QJsonArray{PriceRecord("Bad", "5901234123450")}}});
    ASSERT_TRUE(anyway);
    EXPECT_EQ(anyway->status, 200);
}

TEST_F(LabelServiceTest, OffLoopbackATokenIsRequired) {
    // Binding to every interface makes the token compulsory.
    Config.Address = QStringLiteral("0.0.0.0");
    {
        // This instance is destroyed at the end of the braces, before StartService builds one with
        // a token.
        LabelService open(Config);
        const QString error = open.Start();
        // Start refuses without a token and its message names both ways of giving one.
        EXPECT_TRUE(error.contains(QStringLiteral("--token-file FILE or STRELLIS_TOKEN")))
            << error.toStdString();
    }
    Config.Token = QStringLiteral("s3cret-token");
    StartService();
    struct Case {
        const char* authorization; // nullptr: none
        const char* path;
        int status;
    };
    // The token must match whole and with the Bearer scheme: a longer text that starts with the
    // token, or the Basic scheme, is refused.
    const QList<Case> cases = {
        {nullptr, "/v1/templates", 401},
        {"Bearer wrong", "/v1/templates", 401},
        {"Bearer s3cret-token-and-more", "/v1/templates", 401},
        {"Basic s3cret-token", "/v1/templates", 401},
        {"Bearer s3cret-token", "/v1/templates", 200},
        {nullptr, "/v1/health", 200},
        {nullptr, "/v1/openapi.yaml", 401},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        if (c.authorization)
            headers.emplace("Authorization", c.authorization);
        const auto r = Client->Get(c.path, headers);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status)
            << c.path << " " << (c.authorization ? c.authorization : "-");
        // A 401 answer still carries a JSON "error".
        if (c.status == 401) {
            EXPECT_TRUE(Json(r).contains(QStringLiteral("error")));
        }
    }
}

TEST(LabelServiceParts, AddressesSecretsAndNames) {
    struct AddressCase {
        const char* address;
        bool loopback;
    };
    for (const AddressCase& c : {AddressCase{"127.0.0.1", true}, AddressCase{"127.8.9.1", true},
                                 AddressCase{"::1", true}, AddressCase{"localhost", true},
                                 AddressCase{"0.0.0.0", false}, AddressCase{"192.168.1.5", false},
                                 AddressCase{"::", false}, AddressCase{"example.com", false}})
        EXPECT_EQ(IsLoopbackAddress(QString::fromLatin1(c.address)), c.loopback) << c.address;

    EXPECT_TRUE(SameSecret("abc", "abc"));
    EXPECT_FALSE(SameSecret("abc", "abd"));
    // A text that only extends the other one is not the same secret, so the lengths must match
    // too.
    EXPECT_FALSE(SameSecret("abc", "abcd"));
    // An empty text matches nothing non-empty.
    EXPECT_FALSE(SameSecret("", "a"));

    struct NameCase {
        const char* name;
        bool plain;
    };
    // Spaces and a dot are allowed inside a name; path separators of either kind, a drive colon, a
    // leading dot or space, tabs and the empty name are refused.
    for (const NameCase& c :
         {NameCase{"price-labels", true}, NameCase{"Price Labels v2", true},
          NameCase{"a.kzt7", true}, NameCase{"../x", false}, NameCase{"..", false},
          NameCase{"a/b", false}, NameCase{"a\\b", false}, NameCase{".hidden", false},
          NameCase{" padded", false}, NameCase{"", false}, NameCase{"C:x", false},
          NameCase{"tab\there", false}})
        EXPECT_EQ(IsPlainTemplateName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

TEST_F(LabelServiceTest, JobPrintsAndItsReprintIsLoggedWithIt) {
    StartService();
    const auto posted =
        Post("/v1/jobs", {{"template", "price-labels"},
                          {"printer", "Zebra"},
                          {"records", QJsonArray{PriceRecord("Tea", "5901234123457"),
                                                 PriceRecord("Rice", "4006381333931")}}});
    ASSERT_TRUE(posted);
    // The job is accepted with 202 before it prints; its id comes in the body and its address in
    // Location.
    ASSERT_EQ(posted->status, 202) << posted->body;
    const qint64 id = Json(posted).value(QStringLiteral("id")).toInteger();
    ASSERT_GT(id, 0);
    EXPECT_EQ(posted->get_header_value("Location"), "/v1/jobs/" + std::to_string(id));

    // The job runs in the background, so its final state is polled.
    const QJsonObject done = Finished(id);
    EXPECT_EQ(done.value(QStringLiteral("state")).toString(), QStringLiteral("done"))
        << QJsonDocument(done).toJson().toStdString();
    EXPECT_EQ(done.value(QStringLiteral("labels")).toInt(), 2);
    EXPECT_EQ(done.value(QStringLiteral("printer")).toString(), QStringLiteral("Zebra"));
    // Jobs taken through HTTP are logged with source "service".
    EXPECT_EQ(done.value(QStringLiteral("source")).toString(), QStringLiteral("service"));
    ASSERT_EQ(Printers->Jobs.size(), 1);
    EXPECT_EQ(Printers->Jobs[0].Printer, QStringLiteral("Zebra"));
    // The backend received one job for Zebra whose bytes begin as a PDF.
    EXPECT_TRUE(Printers->Jobs[0].Pdf.startsWith("%PDF"));

    const auto again = Post("/v1/jobs/" + std::to_string(id) + "/reprint",
                            {{"reason", "ribbon ran out"}, {"rows", "2"}});
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status, 202) << again->body;
    const qint64 second = Json(again).value(QStringLiteral("id")).toInteger();
    const QJsonObject reprinted = Finished(second);
    EXPECT_EQ(reprinted.value(QStringLiteral("state")).toString(), QStringLiteral("done"));
    EXPECT_EQ(reprinted.value(QStringLiteral("labels")).toInt(), 1);
    EXPECT_EQ(reprinted.value(QStringLiteral("reprint_of")).toInteger(), id);
    EXPECT_EQ(reprinted.value(QStringLiteral("reprint_reason")).toString(),
              QStringLiteral("ribbon ran out"));
    // The reprint went through the backend as a second job.
    EXPECT_EQ(Printers->Jobs.size(), 2);

    // The log itself holds both, the reprint with the one record it printed again.
    Service.reset();
    output::PrintLog log(Config.LogLocation);
    const QList<output::PrintJob> jobs = log.Jobs();
    ASSERT_EQ(jobs.size(), 2);
    // The newest job is listed first, so the reprint comes before the original.
    EXPECT_EQ(jobs[0].Id, second);
    EXPECT_EQ(jobs[0].ReprintOf, id);
    ASSERT_EQ(jobs[0].Records.size(), 1);
    // Records are stored as rows of values; the column list gives each field's position.
    EXPECT_EQ(jobs[0].Records[0].value(jobs[0].Columns.indexOf(QStringLiteral("Product"))),
              QStringLiteral("Rice"));
    EXPECT_EQ(jobs[1].Id, id);
    EXPECT_EQ(jobs[1].Records.size(), 2);
    // The original keeps the hash of the project file it printed, which the reprint check in
    // FailedPrintAndChangedTemplateAreReported relies on.
    EXPECT_EQ(jobs[1].TemplateSha256, output::FileSha256(Templates.filePath("price-labels.kzt7")));
}

// A label printer on the network: the job goes out as ZPL through the raw link (here one that
// keeps the bytes), at the printer's resolution, and a printer that cannot be reached fails the
// job with the link's reason in the log.
TEST_F(LabelServiceTest, JobToALabelPrinterGoesOutAsZpl) {
    // A raw link that appends whatever is written into a shared buffer instead of sending it.
    struct KeptBytes : output::TRawPrinterLink {
        std::shared_ptr<QByteArray> Kept;
        explicit KeptBytes(std::shared_ptr<QByteArray> kept) : Kept(std::move(kept)) {}
        void Write(const QByteArray& bytes) override { *Kept += bytes; }
        void Close() override {}
    };
    // Shared so every link the factory makes writes into the one buffer this test reads.
    auto received = std::make_shared<QByteArray>();
    QStringList opened;
    // The factory is called from the service's workers, so the list of opened addresses needs a
    // lock.
    std::mutex openedMutex;
    // The factory captures locals by reference, so it is replaced before they go out of scope,
    // after the service is reset.
    output::SetRawLinkFactory([&](const QString& host, int port, int) {
        std::lock_guard lock(openedMutex);
        opened.append(QStringLiteral("%1:%2").arg(host).arg(port));
        if (host == QLatin1String("unreachable.invalid"))
            throw std::runtime_error("the printer unreachable.invalid:9100 does not answer");
        return std::unique_ptr<output::TRawPrinterLink>(std::make_unique<KeptBytes>(received));
    });
    StartService();
    const auto posted =
        Post("/v1/jobs", {{"template", "price-labels"},
                          {"printer", "socket://printer.local"},
                          {"keep_going", true},
                          {"records", QJsonArray{PriceRecord("Tea", "5901234123457")}}});
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 202) << posted->body;
    const QJsonObject done = Finished(Json(posted).value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(done.value(QStringLiteral("state")).toString(), QStringLiteral("done"))
        << QJsonDocument(done).toJson().toStdString();
    EXPECT_EQ(done.value(QStringLiteral("labels")).toInt(), 1);
    EXPECT_TRUE(Printers->Jobs.empty()); // nothing went through the print system
    const strellis::testing::ZplStream stream = strellis::testing::ReadZpl(*received);
    ASSERT_TRUE(stream.Error.isEmpty()) << stream.Error.toStdString();
    ASSERT_EQ(stream.Formats.size(), 1u);
    // ZPL is made at 203 dpi here, about 388 dots for 48.5 mm.
    EXPECT_NEAR(stream.Formats[0].PrintWidth, 48.5 / 25.4 * 203, 2);
    const strellis::testing::Decoded decoded =
        strellis::testing::DecodeImage(stream.Formats[0].Dots, "EAN-13");
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.text, "5901234123457");

    // This job has no records; the reason checked is the link's failure.
    const auto unreachable = Post("/v1/jobs", {{"template", "price-labels"},
                                               {"printer", "socket://unreachable.invalid:9100"},
                                               {"keep_going", true}});
    ASSERT_TRUE(unreachable);
    ASSERT_EQ(unreachable->status, 202) << unreachable->body;
    const QJsonObject failed = Finished(Json(unreachable).value(QStringLiteral("id")).toInteger());
    // An unreachable printer still gives 202 at submission; the failure shows only in the job's
    // state.
    EXPECT_EQ(failed.value(QStringLiteral("state")).toString(), QStringLiteral("failed"));
    EXPECT_TRUE(failed.value(QStringLiteral("reason")).toString().contains("does not answer"))
        << QJsonDocument(failed).toJson().toStdString();

    const auto malformed =
        Post("/v1/jobs", {{"template", "price-labels"}, {"printer", "socket://"}});
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 422) << malformed->body;
    // The service stops before the factory is cleared, so no worker calls a cleared factory.
    Service.reset();
    output::SetRawLinkFactory({});
    EXPECT_EQ(opened, (QStringList{QStringLiteral("printer.local:9100"),
                                   QStringLiteral("unreachable.invalid:9100")}));
}

// Two instances behind one load balancer share one PostgreSQL log: a job taken by one is seen,
// reprinted and logged through the other.
TEST_F(LabelServiceTest, TwoInstancesShareOnePostgresLog) {
    const QString port = qEnvironmentVariable("STRELLIS_TEST_PG_PORT");
    // The test runs only when the environment gives a PostgreSQL server.
    if (port.isEmpty())
        GTEST_SKIP() << "no test server: run through scripts/with-postgres.sh";
    Config.LogLocation =
        QStringLiteral("QPSQL:host=127.0.0.1;port=%1;dbname=%2;user=%3;connect_timeout=5")
            .arg(port, qEnvironmentVariable("STRELLIS_TEST_PG_DB"),
                 qEnvironmentVariable("STRELLIS_TEST_PG_USER"));
    const QString password = qEnvironmentVariable("STRELLIS_TEST_PG_PASSWORD");
    // The password is given through a callback rather than being written into the connection text.
    Config.LogPassword = [password](const QString&) { return password; };
    StartService();
    // Both instances use the same Config and therefore the same log; port 0 gives the second its
    // own port.
    LabelService second(Config);
    ASSERT_TRUE(second.Start().isEmpty());
    httplib::Client other("127.0.0.1", second.Port());
    other.set_read_timeout(60, 0);

    const auto posted =
        Post("/v1/jobs", {{"template", "price-labels"},
                          {"printer", "Zebra"},
                          {"records", QJsonArray{PriceRecord("Tea", "5901234123457"),
                                                 PriceRecord("Rice", "4006381333931")}}});
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 202) << posted->body;
    const qint64 id = Json(posted).value(QStringLiteral("id")).toInteger();
    EXPECT_EQ(Finished(id).value(QStringLiteral("state")).toString(), QStringLiteral("done"));
    // The other instance answers for the job from the shared log and reprints it.
    const QJsonObject seen = Json(other.Get(("/v1/jobs/" + std::to_string(id)).c_str()));
    EXPECT_EQ(seen.value(QStringLiteral("state")).toString(), QStringLiteral("done"));
    EXPECT_EQ(seen.value(QStringLiteral("labels")).toInt(), 2);
    const auto again = other.Post(("/v1/jobs/" + std::to_string(id) + "/reprint").c_str(),
                                  Body({{"reason", "smudged"}, {"rows", "1"}}), "application/json");
    ASSERT_TRUE(again);
    ASSERT_EQ(again->status, 202) << again->body;
    const qint64 reprint = Json(again).value(QStringLiteral("id")).toInteger();
    // Polled through the first instance, so each instance sees jobs the other logged.
    const QJsonObject done = Finished(reprint); // asked through the first instance
    EXPECT_EQ(done.value(QStringLiteral("state")).toString(), QStringLiteral("done"));
    EXPECT_EQ(done.value(QStringLiteral("reprint_of")).toInteger(), id);
    EXPECT_EQ(done.value(QStringLiteral("reprint_reason")).toString(), QStringLiteral("smudged"));
    // Both instances use the one printer backend set in SetUp, so it saw two jobs.
    EXPECT_EQ(Printers->Jobs.size(), 2);
}

TEST_F(LabelServiceTest, LogKeepsTheRecordsAsPrintedSoTheCommandLineReprintsThem) {
    StartService();
    const auto posted =
        Post("/v1/jobs", {{"template", "price-labels"},
                          {"printer", "Zebra"},
                          {"records", QJsonArray{PriceRecord("Tea", "5901234123457"),
                                                 PriceRecord("Rice", "4006381333931"),
                                                 PriceRecord("Salt", "9780201379624")}},
                          {"options", QJsonObject{{"rows", "2-3"}, {"copies", 2}}},
                          {"set", QJsonObject{{"Price", "9.99"}}}});
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 202) << posted->body;
    const qint64 id = Json(posted).value(QStringLiteral("id")).toInteger();
    const QJsonObject done = Finished(id);
    EXPECT_EQ(done.value(QStringLiteral("labels")).toInt(), 4);
    // The service is gone before the log and the command line open the same file.
    Service.reset();

    {
        output::PrintLog log(Config.LogLocation);
        const std::optional<output::PrintJob> job = log.Job(id);
        ASSERT_TRUE(job);
        const qsizetype product = job->Columns.indexOf(QStringLiteral("Product"));
        const qsizetype price = job->Columns.indexOf(QStringLiteral("Price"));
        // Only the two selected records are logged, in order, with the "set" value applied.
        ASSERT_EQ(job->Records.size(), 2);
        EXPECT_EQ(job->Records[0].value(product), QStringLiteral("Rice"));
        EXPECT_EQ(job->Records[1].value(product), QStringLiteral("Salt"));
        EXPECT_EQ(job->Records[0].value(price), QStringLiteral("9.99"));
    }
    const QString pdf = Outside.filePath(QStringLiteral("again.pdf"));
    const strellis::testing::ProcessResult r = strellis::testing::RunStrellis(
        {QStringLiteral("reprint"), QString::number(id), QStringLiteral("--reason"),
         QStringLiteral("smudged"), QStringLiteral("--to-file"), pdf, QStringLiteral("--log"),
         Config.LogLocation});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The command line prints 4 labels, so the copies are kept with the logged job as well as the
    // rows.
    EXPECT_TRUE(r.out.contains(QStringLiteral("Printed 4 labels"))) << r.out.toStdString();
    output::PrintLog log(Config.LogLocation);
    const QList<output::PrintJob> jobs = log.Jobs();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(jobs[0].ReprintOf, id);
    // The reprint comes first in the list and is marked as taken through the command line.
    EXPECT_EQ(jobs[0].Source, output::JobSource::Cli);
    // The reprint logs exactly the records of the job it repeats.
    EXPECT_EQ(jobs[0].Records, jobs[1].Records);
}

TEST_F(LabelServiceTest, FailedPrintAndChangedTemplateAreReported) {
    // Set before the service starts so the first submission already fails.
    Printers->FailSubmit = true;
    StartService();
    const auto posted =
        Post("/v1/jobs", {{"template", "price-labels"},
                          {"printer", "Zebra"},
                          {"records", QJsonArray{PriceRecord("Tea", "5901234123457")}}});
    ASSERT_TRUE(posted);
    ASSERT_EQ(posted->status, 202);
    const qint64 id = Json(posted).value(QStringLiteral("id")).toInteger();
    const QJsonObject failed = Finished(id);
    EXPECT_EQ(failed.value(QStringLiteral("state")).toString(), QStringLiteral("failed"));
    // The job's reason is the text the backend gives for the failed submission.
    EXPECT_EQ(failed.value(QStringLiteral("reason")).toString(),
              QStringLiteral("Printer is out of paper"));

    QFile file(Templates.filePath(QStringLiteral("price-labels.kzt7")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appending one byte changes the project file, so its hash no longer matches the one logged
    // with the job.
    file.write("x");
    file.close();
    const auto again = Post("/v1/jobs/" + std::to_string(id) + "/reprint", {{"reason", "paper"}});
    ASSERT_TRUE(again);
    // 409 means the request is valid but the project no longer matches the logged job.
    EXPECT_EQ(again->status, 409);
    EXPECT_TRUE(Json(again).value(QStringLiteral("error")).toString().contains("has changed"));
}

TEST_F(LabelServiceTest, StoppingFinishesTheRunningJobsAndTakesNoMore) {
    StartService();
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        const auto posted =
            Post("/v1/jobs", {{"template", "price-labels"},
                              {"printer", "Zebra"},
                              {"records", QJsonArray{PriceRecord("Tea", "5901234123457")}}});
        ASSERT_TRUE(posted);
        ASSERT_EQ(posted->status, 202);
        ids.append(Json(posted).value(QStringLiteral("id")).toInteger());
    }
    // Stop returns only once the three accepted jobs have run, and the listener is closed.
    Service->Stop();
    output::PrintLog log(Config.LogLocation);
    for (qint64 id : ids) {
        const std::optional<output::PrintJob> job = log.Job(id);
        ASSERT_TRUE(job);
        // Each job accepted before Stop is logged as done, none left running.
        EXPECT_EQ(job->State, output::JobState::Done) << id;
    }
    EXPECT_EQ(Printers->Jobs.size(), 3);
    // After Stop no answer comes at all, not even an error status.
    EXPECT_FALSE(Client->Get("/v1/health"));
}

TEST_F(LabelServiceTest, ASlowClientDoesNotHoldUpOthers) {
    // Stalled connections are dropped after 2 seconds of silence.
    Config.ReadTimeoutSeconds = 2;
    StartService();
    // The health request may wait up to 20 seconds, so the check is that it is answered while the
    // stalled connections are open.
    Client->set_read_timeout(20, 0);
    // Connections that send half a request and then nothing.
    std::vector<int> sockets;
    // 12 stalled connections, far more than the 2 workers.
    for (int i = 0; i < 12; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(Service->Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The headers end without the blank line and no body follows, so the request never
        // completes.
        const char partial[] = "POST /v1/render HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n";
        // sizeof includes the terminating NUL, which is not sent.
        ASSERT_GT(::send(s, partial, sizeof partial - 1, 0), 0);
        sockets.push_back(s);
    }
    // Health must answer while all 12 connections hang.
    const auto health = Client->Get("/v1/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    // Closed only after the check, so they stall for its whole duration.
    for (int s : sockets)
        ::close(s);
}

} // namespace
