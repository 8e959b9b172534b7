// A stream of bytes that persistent objects read or write themselves through. The same ReadWrite code serves
// both directions: each Xfer call reads into its argument when the stream reads and writes it when it writes.
// Numbers go in the stream's byte order (big-endian unless set otherwise).
#pragma once

#include <cstddef>
#include <cstdint>

class IPMStream {
public:
    enum class ByteOrder { kBigEndian, kLittleEndian };
    enum class StreamState { kGood, kEndOfStream, kFailure };
    enum class SeekFrom { kStart, kCurrent, kEnd };

    virtual ~IPMStream() = default;

    virtual bool IsReading() const = 0;
    virtual bool IsWriting() const = 0;

    // Reads or writes count bytes; answers the number moved. A short read sets kEndOfStream; a failure of the
    // underlying file sets kFailure. Once the state is not kGood, further transfers move nothing.
    virtual size_t XferByte(uint8_t* buffer, size_t count) = 0;
    virtual StreamState GetStreamState() const = 0;
    virtual void SetStreamState(StreamState state) = 0;
    // Answers the new position, or -1 when the stream cannot seek there.
    virtual int64_t Seek(int64_t offset, SeekFrom from) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual void Flush() = 0;
    // Ends the stream and answers whether everything transferred arrived. A write stream over a file puts
    // its bytes in place here (and from its destructor when nobody closed it); a stream whose state is
    // kFailure leaves the target as it was. Further transfers move nothing.
    virtual bool Close() { Flush(); return GetStreamState() != StreamState::kFailure; }

    void SetByteOrder(ByteOrder order) { fByteOrder = order; }
    ByteOrder GetByteOrder() const { return fByteOrder; }

    // Typed transfers in the stream's byte order. Non-virtual: built on XferByte. A bool is one byte (any
    // non-zero byte reads as true), a real is an IEEE-754 64-bit value. A read that runs short leaves the
    // value 0 (false), never half-assembled.
    void XferByte(uint8_t& value) { XferByte(&value, 1); }
    void XferBool(bool& value);
    void XferInt16(int16_t& value);
    void XferInt32(int32_t& value);
    void XferInt64(int64_t& value);
    void XferUInt16(uint16_t& value);
    void XferUInt32(uint32_t& value);
    void XferReal(double& value);

private:
    ByteOrder fByteOrder = ByteOrder::kBigEndian;
};
