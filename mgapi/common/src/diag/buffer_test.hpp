// The read/write buffer test: each target gets a pattern by WRITE BUFFER and must give it back by READ BUFFER.
#pragma once

#include "mgapi/common/src/diag/target_results.hpp"

namespace mgapi {

/// One pass over the port's targets. Appends to gDiagRWBufferTestResultList and returns its head; null without a
/// device. The size and the pattern that were used are stored in `parameters`.
sReadWriteBufferTestResult* DiagnosticsReadWriteBufferTest(SDMDevice* device, sDiagnosticsParameter& parameters);

}  // namespace mgapi
