// The ADJ format arrives with the document workflow; the target exists so that the layers
// are complete from the start.
namespace orvane::adjust {}
