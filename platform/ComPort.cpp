#include "platform/ComPort.h"

#include <algorithm>

#include <QSerialPort>
#include <QSerialPortInfo>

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

TComPort::TComPort(QObject* parent) : TPanelLine(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, [this] { emit TriggerAvail(int(m_port->bytesAvailable())); });
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // A vanished device keeps reporting itself readable; close it so that waits end.
        if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError)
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
    m_port->setBaudRate(Baud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void TComPort::Close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool TComPort::IsOpen() const { return m_port->isOpen(); }

bool TComPort::Write(const QByteArray& bytes)
{
    return m_port->isOpen() && m_port->write(bytes) == bytes.size();
}

int TComPort::BytesAvailable() const { return m_port->isOpen() ? int(m_port->bytesAvailable()) : 0; }

bool TComPort::GetChar(quint8& byte)
{
    char c;
    if (!m_port->isOpen() || !m_port->getChar(&c))
        return false;
    byte = quint8(c);
    return true;
}

QString TComPort::PortName() const { return m_port->portName(); }

void TComPort::onError()
{
    if (!m_port->isOpen())
        return;
    m_port->clearError();
    m_port->close();
    emit LineClosed();
}
