// Test support: the ranking a test checks providers' items against.
export { arrange } from "../model/arrange";
export { itemScore } from "../model/ranking";
