#include "platform/ComPort.h"

#include <algorithm>
#include <utility>

#include <termios.h>

#include <QEventLoop>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include "platform/Dialogs.h"

QString ResolveComPortName(int comNumber)
{
    const QByteArray fromEnv = qgetenv("PELLORIN_COM" + QByteArray::number(comNumber));
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::stable_sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        if (a.hasVendorIdentifier() != b.hasVendorIdentifier())
            return a.hasVendorIdentifier();
        return a.portName() < b.portName();
    });
    if (comNumber < 1 || comNumber > ports.size())
        return QString();
    return ports.at(comNumber - 1).systemLocation();
}

void ShowPortOpenFailed(QWidget* owner)
{
    MessageDlg(QStringLiteral("Failed to open COM port - please set up in the Options menu"), TMsgDlgType::mtError, mbOK,
               owner);
}

TComPort::TComPort(QObject* parent) : TPanelLine(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &TComPort::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A vanished device keeps reporting itself readable; close it so that waits end.
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError)
            QMetaObject::invokeMethod(this, &TComPort::onError, Qt::QueuedConnection);
    });
}

TComPort::~TComPort() = default;

bool TComPort::Open()
{
    if (m_port->isOpen())
        return true;
    const QString name = ResolveComPortName(ComNumber);
    if (name.isEmpty())
        return false;
    m_port->setPortName(name);
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    m_rx.clear();
    m_rxRead = 0;
    m_port->setBaudRate(Baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void TComPort::Close()
{
    if (m_port->isOpen()) {
        // A frame handed to the port goes out whole: cut short, it would reach the panel as noise
        // and leave the request it carried undone. Each wait ends once its bytes are out, or at once
        // on a line that is gone.
        while (m_port->bytesToWrite() > 0 && m_port->waitForBytesWritten(CloseDrainMs)) {
        }
        m_port->close();
    }
    m_rx.clear();
    m_rxRead = 0;
}

bool TComPort::IsOpen() const { return m_port->isOpen(); }

bool TComPort::Write(const QByteArray& bytes)
{
    return m_port->isOpen() && m_port->write(bytes) == bytes.size();
}

int TComPort::BytesAvailable() const { return m_port->isOpen() ? int(m_rx.size() - m_rxRead) : 0; }

bool TComPort::GetChar(quint8& byte)
{
    if (!m_port->isOpen() || m_rxRead >= m_rx.size())
        return false;
    byte = quint8(m_rx[m_rxRead++]);
    if (m_rxRead == m_rx.size()) {
        m_rx.clear();
        m_rxRead = 0;
    }
    return true;
}

QString TComPort::PortName() const { return m_port->portName(); }

bool TComPort::SetBaud(int baud)
{
    Baud = baud;
    return !m_port->isOpen() || m_port->setBaudRate(baud);
}

void TComPort::FlushInBuffer()
{
    m_rx.clear();
    m_rxRead = 0;
    if (m_port->isOpen()) {
        // Bytes the device holds but Qt has not fetched yet count as received too.
        m_port->readAll();
        m_port->clear(QSerialPort::Input);
    }
}

void TComPort::FlushOutBuffer()
{
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Output);
}

int TComPort::OutputFree() const
{
    return m_port->isOpen() ? int(std::max<qint64>(0, OutputBufferSize - m_port->bytesToWrite())) : 0;
}

bool TComPort::WaitOutputRoom(int count, int ms)
{
    return waitFor([this, count] { return OutputFree() >= count; }, ms);
}

bool TComPort::Drain(int ms)
{
    if (!WaitOutputRoom(OutputBufferSize, ms))
        return false;
    // Qt has handed everything to the driver; let the driver put it on the line too.
    return ::tcdrain(int(m_port->handle())) == 0;
}

bool TComPort::WaitInput(int ms)
{
    return waitFor([this] { return BytesAvailable() > 0; }, ms);
}

// One wait for what the line does next: a nested event loop ended by the condition, the port
// closing or the time-out; never a polling sleep.
bool TComPort::waitFor(const std::function<bool()>& done, int ms)
{
    if (!m_port->isOpen())
        return false;
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (!m_port->isOpen() || done())
            loop.quit();
    };
    connect(m_port, &QSerialPort::bytesWritten, &loop, check);
    connect(this, &TPanelLine::TriggerAvail, &loop, check);
    connect(m_port, &QSerialPort::aboutToClose, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connect(this, &TPanelLine::LineClosed, &loop, &QEventLoop::quit);
    timer.start(ms);
    QTimer* const outer = std::exchange(m_waitTimer, &timer);
    loop.exec();
    m_waitTimer = outer;
    return m_port->isOpen() && done();
}

bool TComPort::ExpireWait()
{
    if (!m_waitTimer)
        return false;
    m_waitTimer->start(0);
    return true;
}

int TComPort::AddDataTrigger(const QByteArray& data)
{
    if (data.isEmpty())
        return 0;
    m_triggers.push_back({m_nextTrigger, data, QByteArray()});
    return m_nextTrigger++;
}

void TComPort::RemoveTrigger(int handle)
{
    std::erase_if(m_triggers, [handle](const TDataTrigger& t) { return t.Handle == handle; });
}

void TComPort::scanTriggers(const QByteArray& fresh)
{
    std::vector<int> fired;
    for (char c : fresh)
        for (TDataTrigger& t : m_triggers) {
            t.Seen.append(c);
            if (t.Seen.size() > t.Data.size())
                t.Seen.remove(0, 1);
            if (t.Seen == t.Data) {
                fired.push_back(t.Handle);
                t.Seen.clear();
            }
        }
    // After the scan: a handler may add or remove triggers.
    for (int handle : fired)
        emit TriggerData(handle);
}

void TComPort::onReadyRead()
{
    const QByteArray fresh = m_port->readAll();
    if (fresh.isEmpty())
        return;
    m_rx.append(fresh);
    scanTriggers(fresh);
    if (m_port->isOpen())
        emit TriggerAvail(BytesAvailable());
}

void TComPort::onError()
{
    if (!m_port->isOpen())
        return;
    m_port->clearError();
    Close();
    emit LineClosed();
}
