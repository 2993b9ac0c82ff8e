#pragma once

// The platform layer: small interfaces for what a mobile platform provides (HTTP client,
// attestation tokens, path monitor, preferences, pasteboard, photo library, share sheet, mail
// composer, store review, URL opener, device kind), each with a desktop implementation over Qt.
